// The shortcut recorder in a real window, fed synthetic key events as the X platform delivers them (the X key
// code, state and keysym in the event): while it captures, no key reaches the focused text field or the
// application's Ctrl+Z; what it records is stored through its giver; hiding or destroying it ends capturing
// and gives the keys back.
#include "app/recorder/MoreSettingsSetup.h"
#include "app/recorder/ShortcutRecorderView.h"
#include "model/shortcuts/ShortcutSettings.h"
#include "platform/x11/KeyCodeTable.h"
#include "support/ScratchFolder.h"
#include "support/ui/UiWindow.h"

#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace tavix::app {
namespace {

using testing::UiWindow;

// The scene binds the recorder's shortcut to the settings object passed in as a required property,
// and onRecorded writes each recording back to settings.zoomIn, so what the recorder takes ends up
// in the settings. The application-wide Ctrl+Z counts its activations in undos, and the focused
// TextInput shows any typing that reaches it. Together they let each test see whether a key got
// past the recorder.
constexpr char kScene[] = R"(
import QtQuick
import Tavix

Rectangle {
    id: scene
    required property QtObject settings
    property int undos: 0
    color: "#0a0a0a"

    Shortcut {
        sequence: "Ctrl+Z"
        context: Qt.ApplicationShortcut
        onActivated: scene.undos++
    }
    TextInput {
        objectName: "field"
        width: 200
        height: 20
        focus: true
        color: "white"
    }
    ShortcutRecorder {
        objectName: "recorder"
        y: 40
        width: 300
        label: "放大标记"
        shortcut: scene.settings.zoomIn
        onRecorded: shortcut => scene.settings.zoomIn = shortcut
    }
}
)";

// X state bits and keysyms of the keys pressed below.
constexpr uint16_t kShiftState = 1, kMod1State = 8;
constexpr uint32_t kSymAltL = 0xffe9, kSymEscape = 0xff1b;

// One key as both layers see it. keyCode is turned into an X keycode in send(), xState and keysym
// travel as the native fields of the QKeyEvent, and qtKey, modifiers and text are what Qt items
// receive.
struct Key {
    uint16_t keyCode;  // stored virtual key code
    uint16_t xState;
    uint32_t keysym;
    Qt::Key qtKey;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

const Key kA{0, 0, 'a', Qt::Key_A, Qt::NoModifier, "a"};
const Key kShiftA{0, kShiftState, 'A', Qt::Key_A, Qt::ShiftModifier, "A"};
// Alt pressed alone carries no modifier state of its own, so the recorder has a modifier key but
// no key to pair it with.
const Key kAltAlone{58, 0, kSymAltL, Qt::Key_Alt, Qt::NoModifier, ""};
// Alt+1 sets Mod1 in the X state and AltModifier on the Qt side, so both the native and the Qt
// view of the event carry the modifier.
const Key kAltOne{18, kMod1State, '1', Qt::Key_1, Qt::AltModifier, "1"};
const Key kEscape{53, 0, kSymEscape, Qt::Key_Escape, Qt::NoModifier, "\x1b"};

class ShortcutRecorderKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings object is handed to the scene's required property, and the type
        // registration is passed as the engine callback for loadText.
        ui = UiWindow::loadText(kScene, {360, 120}, {{"settings", QVariant::fromValue<QObject*>(&settings)}},
                                [](QQmlEngine&) { registerMoreSettingsTypes(); });
        ASSERT_TRUE(ui);
        recorder = ui->item("recorder");
        // The recorder's logic object is fetched by name from the item, and every check of
        // capturing and of the hint goes through it.
        logic = qobject_cast<ShortcutRecorderView*>(ui->object(recorder, "logic"));
        ASSERT_TRUE(logic);
        field = ui->item("field");
        // Focus is forced onto the field so that any key the recorder lets through shows up as
        // typed text.
        field->forceActiveFocus();
        ASSERT_TRUE(field->hasActiveFocus());
    }

    // A press and a release sent to the window, as the X platform makes them.
    void send(const Key& key) {
        // The table lookup is dereferenced without a check, so every Key sent here must have a
        // keyCode that the table maps.
        const uint8_t xKeycode = *x11::xKeycodeForVirtualKey(key.keyCode);
        // A press followed by a release makes one keystroke, and the window receives both.
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key.qtKey, key.modifiers, xKeycode, key.keysym, key.xState, key.text);
            QCoreApplication::sendEvent(&ui->window(), &event);
        }
    }
    QString typed() { return field->property("text").toString(); }
    QString buttonText() { return ui->item("recorderText")->property("text").toString(); }
    int undos() { return ui->root()->property("undos").toInt(); }

    testing::ScratchFolder scratch;
    // Members are built in declaration order: the store needs the scratch folder for its file, and
    // settings needs the store.
    settings::SettingsStore store{QString::fromStdString((scratch / "settings.ini").string())};
    ShortcutSettings settings{store};
    std::unique_ptr<UiWindow> ui;
    QQuickItem* recorder = nullptr;
    QQuickItem* field = nullptr;
    ShortcutRecorderView* logic = nullptr;
};

TEST_F(ShortcutRecorderKeysTest, AltOneIsStoredWithOptionAndEndsCapturing) {
    // Setting the value in settings before the click shows that the button follows the binding.
    // After a frame, virtual key 19 with Option reads "Alt+2".
    settings.setZoomIn({19, Shortcut::kOption});
    ui->waitFrames();
    EXPECT_EQ(buttonText(), "Alt+2");
    ui->click(ui->item("recorderButton"));
    ASSERT_TRUE(logic->capturing());
    EXPECT_EQ(buttonText(), "按下组合键…");

    // A lone modifier neither records nor ends capturing, and the stored shortcut stays unchanged.
    send(kAltAlone);
    EXPECT_TRUE(logic->capturing()) << "a lone Alt press does nothing";
    EXPECT_EQ(settings.zoomIn(), (Shortcut{19, Shortcut::kOption}));

    // This one press records virtual key 18 with the Option flag through onRecorded, and it also
    // ends capturing.
    send(kAltOne);
    EXPECT_FALSE(logic->capturing());
    EXPECT_EQ(settings.zoomIn(), (Shortcut{18, Shortcut::kOption}));
    EXPECT_EQ(buttonText(), "Alt+1");
    EXPECT_EQ(typed(), "") << "the combination typed nothing";
}

TEST_F(ShortcutRecorderKeysTest, LettersGiveTheHintKeepCapturingAndReachNoOtherItem) {
    // The first a reaches the field, which proves focus and delivery before the recorder takes the
    // keys.
    send(kA);
    ASSERT_EQ(typed(), "a") << "before capturing, the field types";
    ui->click(ui->item("recorderButton"));
    send(kA);
    // Neither a plain letter nor Shift with a letter has Ctrl, Alt or Super. The recorder keeps
    // capturing, sets its hint, and the warning text mirrors that hint.
    send(kShiftA);
    EXPECT_TRUE(logic->capturing());
    EXPECT_EQ(logic->hint(), "至少要带一个 Ctrl / Alt / Super");
    EXPECT_EQ(ui->item("recorderWarning")->property("text").toString(), logic->hint());
    EXPECT_EQ(typed(), "a") << "nothing reached the field while capturing";
    EXPECT_EQ(settings.zoomIn(), ShortcutSettings::kDefaultZoomIn);
}

TEST_F(ShortcutRecorderKeysTest, EscapeAndASecondClickLeaveTheShortcut) {
    ui->click(ui->item("recorderButton"));
    // Escape ends capturing without recording anything.
    send(kEscape);
    EXPECT_FALSE(logic->capturing());
    // One click starts capturing and a second click on the same button ends it, again without
    // recording, so the button still shows the default, Alt+1.
    ui->click(ui->item("recorderButton"));
    ui->click(ui->item("recorderButton"));
    EXPECT_FALSE(logic->capturing());
    EXPECT_EQ(settings.zoomIn(), ShortcutSettings::kDefaultZoomIn);
    EXPECT_EQ(buttonText(), "Alt+1");
    send(kA);
    EXPECT_EQ(typed(), "a") << "keys reach the field again";
}

TEST_F(ShortcutRecorderKeysTest, CtrlZWhileCapturingUndoesNothing) {
    field->setFocus(false);  // a text field would take Ctrl+Z for its own undo
    // QTest sends the key without native fields; before capturing, it reaches the application
    // shortcut.
    QTest::keyClick(&ui->window(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(undos(), 1) << "the application's Ctrl+Z works before capturing";
    ui->click(ui->item("recorderButton"));
    // While capturing, this Ctrl+Z is held back from the shortcut even though the recorder cannot
    // record it, since it carries no X key code.
    QTest::keyClick(&ui->window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undos(), 1);
    EXPECT_TRUE(logic->capturing()) << "a key without an X key code is ignored";
    // Ending capture directly gives the keys back, and the shortcut counts again.
    logic->stopCapture();
    QTest::keyClick(&ui->window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undos(), 2);
}

TEST_F(ShortcutRecorderKeysTest, HidingOrDestroyingTheControlEndsCapturingAndGivesTheKeysBack) {
    ui->click(ui->item("recorderButton"));
    // Hiding the item by itself ends capturing; no click or key is involved.
    recorder->setVisible(false);
    EXPECT_FALSE(logic->capturing());
    send(kA);
    EXPECT_EQ(typed(), "a");

    recorder->setVisible(true);
    // Waits for frames so that the item shown again can take the click.
    ui->waitFrames();
    ui->click(ui->item("recorderButton"));
    ASSERT_TRUE(logic->capturing());
    // Deleting the item removes its key filter too, so the next a types into the field and the
    // text becomes "aa".
    delete recorder;
    send(kA);
    EXPECT_EQ(typed(), "aa") << "the filter went with the control";
}

}  // namespace
}  // namespace tavix::app
