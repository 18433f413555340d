// The decisions of the recording page's scope, camera-mode and capture-toggles sections, without a window:
// the steps of a tab's tap, the window picker's fetches and list, the size texts, the chips and hints for
// each permission status, and what a chip's tap does.
#include "app/recorder/CameraModeRules.h"
#include "app/recorder/CameraModeSectionModel.h"
#include "app/recorder/CaptureChipRules.h"
#include "app/recorder/CaptureTogglesSectionModel.h"
#include "app/recorder/ScopeSectionModel.h"
#include "app/recorder/ScopeSectionRules.h"
#include "app/support/ScriptedPermissions.h"
#include "model/support/SimulatedDesktop.h"
#include "support/CoreApplication.h"
#include "support/EventLoopWaits.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

namespace tavix::app {
namespace {

using Kind = ScopeSelection::Kind;
using Status = PermissionManager::Status;
using PKind = PermissionManager::Kind;

// The simulated desktop, counting how often the window list is read (once per fetch).
struct CountingDesktop final : WindowSystem {
    // The wrapped simulated desktop; the fixture sets its layout and its window list directly.
    testing::SimulatedDesktop inner;
    // Mutable so the const windows() can count; atomic so the test can read the count while a
    // fetch may still be running.
    mutable std::atomic<int> listReads{0};

    // Only windows() counts: layout and windowPixels pass straight through, so listReads counts
    // window-list fetches alone.
    DesktopLayout layout() const override { return inner.layout(); }
    std::optional<Rect> windowPixels(uint32_t id) const override { return inner.windowPixels(id); }
    std::optional<std::vector<DesktopWindow>> windows() const override {
        ++listReads;
        return inner.windows();
    }
};

class ScopeSectionTest : public ::testing::Test {
protected:
    ScopeSectionTest() {
        testing::coreApplication();
        // One monitor entry covering 1920×1080 and a backing scale of 2.0, the scale the size
        // texts below are computed with.
        desktop->inner.desktop = {{{Rect{0, 0, 1920, 1080}, 71u, true}}, 2.0};
        // Another process's window (ours would be left out).
        desktop->inner.windowList = std::vector<DesktopWindow>{{.id = 42,
                                                                .title = "notes.txt",
                                                                .appName = "Editor",
                                                                .pid = ::getpid() + 1,
                                                                .pixels = {100, 100, 1281.4, 960.4}}};
        // The model reads the picks from selection and fetches through desktop. The region picker
        // counts starts and never completes, so it never picks a region by itself.
        model.setSelection(&selection);
        model.setDesktop(desktop);
        selection.setRegionPicker([this](auto) { ++regionPicks; });
    }
    // Lets the fetches that were started finish, and gives any further one the time to show.
    int fetchesAfterSettling() {
        // A fixed 150 ms of event processing: long enough for the fetches started here to finish,
        // and for an unwanted extra fetch to show up in the count.
        testing::processEventsFor(150);
        return desktop->listReads;
    }

    // Declared before selection, which is built from it; members are constructed in declaration
    // order, so swapping the two would hand selection an empty pointer.
    std::shared_ptr<CountingDesktop> desktop = std::make_shared<CountingDesktop>();
    ScopeSelection selection{desktop};
    ScopeSectionModel model;
    int regionPicks = 0;
    // The same id, title and app as the listed window, so a header built from it reads "Editor ·
    // notes.txt".
    CaptureScope::WindowChoice editor{42, "notes.txt", "Editor", Rect{50, 50, 640.7, 480.2}, 500};
};

// The window tab fetches and opens the list only while no window is picked. The region tab starts
// a pick only while no region is picked. The display tab does nothing. A pick of the other kind
// never matters, as the (window, false, true) and (region, true, false) rows show.
TEST(ScopeSectionRulesTest, ATabRunsItsStepsByTheKindAndThePicksThereAre) {
    struct Case {
        Kind kind;
        bool windowPicked, regionPicked;
        ScopeKindSteps steps;
    };
    // Steps are compared with ==; a default ScopeKindSteps means no step at all.
    const ScopeKindSteps none{}, pick{.pickRegion = true}, fetchAndOpen{.fetchWindows = true, .openWindowList = true};
    for (const Case& c : std::initializer_list<Case>{{Kind::display, false, false, none},
                                                     {Kind::display, true, true, none},
                                                     {Kind::window, false, false, fetchAndOpen},
                                                     {Kind::window, false, true, fetchAndOpen},
                                                     {Kind::window, true, false, none},
                                                     {Kind::region, false, false, pick},
                                                     {Kind::region, true, false, pick},
                                                     {Kind::region, false, true, none}})
        EXPECT_EQ(selectScopeKindSteps(c.kind, c.windowPicked, c.regionPicked), c.steps)
            << rawValue(c.kind) << " window " << c.windowPicked << " region " << c.regionPicked;
}

// Both texts cut rather than round. A window's pixels give 640.7×480.2 → "640×480", with no spaces
// around the ×. A region's points are multiplied by the scale: 400×300 at 1.25 gives 500×375, and
// with no scale the factor 2.0 gives 800×600.
TEST(ScopeSectionRulesTest, SizeTextsCutPointsAndPixelsToWholeNumbers) {
    EXPECT_EQ(windowSizeText({0, 0, 640.7, 480.2}), "640×480");
    EXPECT_EQ(windowSizeText({0, 0, 1920, 1080}), "1920×1080");
    EXPECT_EQ(regionSizeText(Rect{10, 10, 400, 300}, 2.0), "800 × 600");
    EXPECT_EQ(regionSizeText(Rect{10, 10, 400.9, 300.9}, 1.0), "400 × 300");
    EXPECT_EQ(regionSizeText(Rect{10, 10, 400, 300}, 1.25), "500 × 375");
    EXPECT_EQ(regionSizeText(Rect{10, 10, 400, 300}, std::nullopt), "800 × 600");  // no main screen: 2.0
    // With no region, a prompt stands in for the size.
    EXPECT_EQ(regionSizeText(std::nullopt, 2.0), "还没框选");
    EXPECT_EQ(regionButtonText(false), "框选…");
    EXPECT_EQ(regionButtonText(true), "重新框选");
}

// The header is a prompt until a window is picked, then "app · title". The chevron is at -90
// degrees while the list is closed and at 0 while it is open.
TEST(ScopeSectionRulesTest, HeaderAndChevronFollowThePickAndTheList) {
    EXPECT_EQ(windowPickerHeaderText(std::nullopt), "选择一个窗口");
    EXPECT_EQ(windowPickerHeaderText(CaptureScope::WindowChoice{1, "notes.txt", "Editor", {}, 2}),
              "Editor · notes.txt");
    EXPECT_EQ(windowListChevronDegrees(false), -90);
    EXPECT_EQ(windowListChevronDegrees(true), 0);
}

// The argument is whether recording is under way; while it is, the tabs and the mode tiles are
// disabled.
TEST(RecordSectionsRulesTest, TabsAndTilesRestWhileRecording) {
    EXPECT_TRUE(scopeTabsEnabled(false));
    EXPECT_FALSE(scopeTabsEnabled(true));
    EXPECT_TRUE(cameraModeTilesEnabled(false));
    EXPECT_FALSE(cameraModeTilesEnabled(true));
}

TEST_F(ScopeSectionTest, TheWindowTabWithoutAPickFetchesAndOpensTheListAtOnceAndAgainWhenTappedAgain) {
    model.selectScopeKind("窗口");
    EXPECT_EQ(selection.kind(), Kind::window);
    EXPECT_TRUE(model.showingWindowList());
    // The first open happens without an animation; later open and close toggles animate.
    EXPECT_FALSE(model.listAnimates());  // opened at once
    EXPECT_EQ(model.headerText(), "选择一个窗口");
    EXPECT_TRUE(model.headerIsPrompt());
    // Exactly one fetch for the tab tap, even though the tap also opened the list.
    EXPECT_EQ(fetchesAfterSettling(), 1);
    ASSERT_EQ(model.windows().size(), 1);
    const QVariantMap row = model.windows().front().toMap();
    EXPECT_EQ(row["appName"].toString(), "Editor");
    EXPECT_EQ(row["title"].toString(), "notes.txt");
    // 1281.4 × 960.4 pixels divided by scale 2 is 640.7 × 480.2, then cut to whole numbers.
    EXPECT_EQ(row["sizeText"].toString(), "640×480");  // 1281.4 × 960.4 pixels at scale 2

    model.toggleWindowList();  // closing fetches nothing
    EXPECT_FALSE(model.showingWindowList());
    EXPECT_TRUE(model.listAnimates());
    EXPECT_EQ(fetchesAfterSettling(), 1);
    model.selectScopeKind("窗口");  // the selected tab again: the steps run again
    EXPECT_TRUE(model.showingWindowList());
    // A tap on the tab that is already selected counts again, because no window is picked yet.
    EXPECT_EQ(fetchesAfterSettling(), 2);
    model.toggleWindowList();
    model.toggleWindowList();  // opening fetches
    // Close then open: only the opening fetches, so the count goes from 2 to 3.
    EXPECT_EQ(fetchesAfterSettling(), 3);
    // No region pick starts while the window tab is used.
    EXPECT_EQ(regionPicks, 0);
}

TEST_F(ScopeSectionTest, PickingARowSetsTheWindowAndClosesTheListWithTheSpring) {
    model.selectScopeKind("窗口");
    // The fetch finishes asynchronously; wait up to 5 s for the list to fill before picking a row
    // from it.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !model.windows().isEmpty(); }, 5000));
    model.pickWindow(42);
    ASSERT_TRUE(selection.pickedWindow());
    EXPECT_EQ(selection.pickedWindow()->id, 42u);
    EXPECT_FALSE(model.showingWindowList());
    EXPECT_TRUE(model.listAnimates());
    EXPECT_EQ(model.headerText(), "Editor · notes.txt");
    EXPECT_FALSE(model.headerIsPrompt());
    // -90: the list is closed now.
    EXPECT_EQ(model.chevronDegrees(), -90);

    model.pickWindow(7);  // not listed: nothing changes
    EXPECT_EQ(selection.pickedWindow()->id, 42u);
    // Baseline taken after settling, so any fetch started by the next tab tap would raise the
    // count.
    const int fetches = fetchesAfterSettling();
    model.selectScopeKind("窗口");  // with a pick: no fetch, the list stays as it is
    EXPECT_FALSE(model.showingWindowList());
    EXPECT_EQ(fetchesAfterSettling(), fetches);
}

// Changing the kind clears neither pick nor the list-open flag: each tab comes back as it was
// left.
TEST_F(ScopeSectionTest, PicksAndTheListFlagSurviveOtherKinds) {
    model.selectScopeKind("窗口");
    EXPECT_TRUE(model.showingWindowList());
    model.selectScopeKind("全屏");
    EXPECT_EQ(selection.kind(), Kind::display);
    EXPECT_TRUE(model.showingWindowList());  // open again on return
    selection.setPickedRegion(Rect{0, 0, 400, 300});
    model.selectScopeKind("选区");
    EXPECT_EQ(regionPicks, 0);  // a region is there already
    // 400 × 300 points at the fixture's scale 2.
    EXPECT_EQ(model.regionText(), "800 × 600");
    EXPECT_EQ(model.regionButtonText(), "重新框选");
    selection.setPickedWindow(editor);
    model.selectScopeKind("窗口");
    EXPECT_EQ(model.headerText(), "Editor · notes.txt");
    // The region picked earlier is still there after moving to the window tab.
    EXPECT_TRUE(selection.pickedRegion());

    model.selectScopeKind("别的");  // no kind: ignored
    EXPECT_EQ(selection.kind(), Kind::window);
}

// The fixture's picker never completes, so no region is ever stored and every tap on the region
// tab starts a new pick.
TEST_F(ScopeSectionTest, TheRegionTabWithoutARegionStartsTheSelectionEachTime) {
    EXPECT_EQ(model.regionText(), "还没框选");
    EXPECT_EQ(model.regionButtonText(), "框选…");
    model.selectScopeKind("选区");
    EXPECT_EQ(selection.kind(), Kind::region);
    EXPECT_EQ(regionPicks, 1);
    model.selectScopeKind("选区");
    EXPECT_EQ(regionPicks, 2);
    EXPECT_FALSE(model.showingWindowList());
    // The region tab never fetches windows.
    EXPECT_EQ(fetchesAfterSettling(), 0);
}

// At scale 1.5, 400×300 gives 600×450. With the monitors cleared the fallback factor 2.0 gives
// 800×600, and regionText reflects that change without another setDesktop call.
TEST_F(ScopeSectionTest, TheRegionSizeUsesTheMainScreensScaleOrTwoWithoutOne) {
    selection.setPickedRegion(Rect{0, 0, 400, 300});
    desktop->inner.desktop.backingScale = 1.5;
    model.setDesktop(desktop);
    EXPECT_EQ(model.regionText(), "600 × 450");
    desktop->inner.desktop.monitors.clear();
    EXPECT_EQ(model.regionText(), "800 × 600");
}

// Two tiles. A stored text that matches neither tile's raw text ("perspective", or empty) selects
// the zoom tile "放大".
TEST(CameraModeSectionTest, TheStoredTextSelectsATileAndJunkSelectsZoom) {
    testing::coreApplication();
    CameraModeSectionModel model;
    // Collects the raw text of every tile flagged selected, so the check also proves that exactly
    // one tile is selected.
    auto selected = [&] {
        QStringList names;
        for (const QVariant& tile : model.tiles())
            if (tile.toMap()["selected"].toBool()) names << tile.toMap()["raw"].toString();
        return names;
    };
    model.setStoredRaw("放大");
    EXPECT_EQ(selected(), QStringList{"放大"});
    model.setStoredRaw("3D 透视");
    EXPECT_EQ(selected(), QStringList{"3D 透视"});
    model.setStoredRaw("perspective");
    EXPECT_EQ(selected(), QStringList{"放大"});
    model.setStoredRaw("");
    EXPECT_EQ(selected(), QStringList{"放大"});
    const QVariantList tiles = model.tiles();
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0].toMap()["subtitle"].toString(), "标记点处推近，画面平移跟随");
    EXPECT_EQ(tiles[1].toMap()["subtitle"].toString(), "标记点处推近并带透视，画幅保持方正");
    EXPECT_TRUE(model.tilesEnabled());  // no session: nothing records
}

// Wishes, statuses, the expected on-state of each chip and the expected hint texts; a null text
// means that hint is absent.
struct ChipCase {
    const char* name;
    ChipWishes wishes;
    ChipPermissions permissions;
    bool micOn, audioOn, cameraOn;
    const char* notAsked;  // null: no line
    const char* denied;
    // Null by default, so rows with no sound-server trouble can leave it out.
    const char* unavailable = nullptr;
};

// Worked row "microphone not determined, camera denied": both are wished but neither is granted,
// so both are off, while system audio is on. The hints name the microphone as askable and the
// camera as refused. Four-field rows add the system-audio status and whether a sound server
// answered; with false, neither microphone nor system audio is blamed on a refusal.
TEST(CaptureChipRulesTest, ChipsShowOnExactlyWhenTheSourceWillBeRecordedAndHintsNameTheStatuses) {
    const Status granted = Status::granted, denied = Status::denied, unasked = Status::notDetermined,
                 away = Status::unavailable;
    for (const ChipCase& c : std::initializer_list<ChipCase>{
             {"both not determined",
              {true, true, false},
              {unasked, unasked},
              false,
              true,
              false,
              "点一下麦克风、摄像头即可申请授权。",
              nullptr},
             {"microphone not determined, camera denied",
              {true, true, true},
              {unasked, denied},
              false,
              true,
              false,
              "点一下麦克风即可申请授权。",
              "摄像头已被拒绝，点一下去系统设置里打开。"},
             {"both granted", {true, false, true}, {granted, granted}, true, false, true, nullptr, nullptr},
             {"both granted, wishes off",
              {false, true, false},
              {granted, granted},
              false,
              true,
              false,
              nullptr,
              nullptr},
             {"camera wish with camera denied",
              {false, true, true},
              {granted, denied},
              false,
              true,
              false,
              nullptr,
              "摄像头已被拒绝，点一下去系统设置里打开。"},
             {"both denied",
              {true, true, true},
              {denied, denied},
              false,
              true,
              false,
              nullptr,
              "麦克风、摄像头已被拒绝，点一下去系统设置里打开。"},
             {"no sound server: neither microphone nor system audio, and no refusal",
              {true, true, true},
              {away, granted, away, false},
              false,
              false,
              true,
              nullptr,
              nullptr,
              "连不上声音服务，麦克风和系统音暂时录不了；声音服务恢复后会自动重新可用。"},
             {"a sound server without a microphone",
              {true, true, false},
              {away, granted, granted, true},
              false,
              true,
              false,
              nullptr,
              nullptr,
              "声音服务里找不到可录的麦克风，接好设备后点一下再试。"},
             {"a sound server without a microphone or a sink",
              {true, true, false},
              {away, unasked, away, true},
              false,
              false,
              false,
              "点一下摄像头即可申请授权。",
              nullptr,
              "声音服务里找不到可录的麦克风、系统音，接好设备后点一下再试。"},
             {"system audio refused",
              {true, true, false},
              {granted, granted, denied},
              true,
              false,
              false,
              nullptr,
              "系统音已被拒绝，点一下去系统设置里打开。"},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chipOn(CaptureChip::microphone, c.wishes, c.permissions), c.micOn);
        EXPECT_EQ(chipOn(CaptureChip::systemAudio, c.wishes, c.permissions), c.audioOn);
        EXPECT_EQ(chipOn(CaptureChip::camera, c.wishes, c.permissions), c.cameraOn);
        // A null expectation becomes nullopt and a string becomes that text, to match the optional
        // the hint functions return.
        const auto text = [](const char* expected) {
            return expected ? std::optional<std::string>(expected) : std::nullopt;
        };
        EXPECT_EQ(notAskedHint(c.permissions), text(c.notAsked));
        EXPECT_EQ(deniedHint(c.permissions), text(c.denied));
        EXPECT_EQ(unavailableHint(c.permissions), text(c.unavailable));
        // The camera note follows the camera wish alone, whatever the camera's status.
        EXPECT_EQ(cameraNoteShown(c.wishes), c.wishes.camera);
    }
    EXPECT_EQ(chipIconName(CaptureChip::microphone, true), "mic");
    EXPECT_EQ(chipIconName(CaptureChip::systemAudio, false), "speaker-wave-slash");
    EXPECT_EQ(chipIconName(CaptureChip::camera, false), "video-slash");
}

// For the microphone and the camera, granted flips, denied opens the settings, not determined asks
// and then toggles, and unavailable looks again and then turns on. System audio differs only for
// not determined: it flips, so no request is made.
TEST(CaptureChipRulesTest, ATapDecidesByTheStatusAndSystemAudioIsNeverAskedFor) {
    for (auto [status, outcome] :
         std::initializer_list<std::pair<Status, ChipTap>>{{Status::granted, ChipTap::flip},
                                                           {Status::denied, ChipTap::openSettings},
                                                           {Status::notDetermined, ChipTap::requestThenToggle},
                                                           {Status::unavailable, ChipTap::recheckThenTurnOn}}) {
        EXPECT_EQ(chipTapOutcome(CaptureChip::microphone, {status, Status::granted}), outcome);
        EXPECT_EQ(chipTapOutcome(CaptureChip::camera, {Status::granted, status}), outcome);
        // Designated initialisation leaves the microphone and camera statuses at their defaults;
        // only system audio is set.
        EXPECT_EQ(chipTapOutcome(CaptureChip::systemAudio, {.systemAudio = status}),
                  status == Status::notDetermined ? ChipTap::flip : outcome);
    }
}

// Settings go to an ini file in a scratch folder. ScriptedPermissions lets each test set statuses
// and the answers to requests, and records every request and every settings opening.
class CaptureTogglesSectionTest : public ::testing::Test {
protected:
    CaptureTogglesSectionTest() {
        testing::coreApplication();
        model.setToggles(&toggles);
        model.setPermissions(&permissions);
    }
    // Order matters: scratch, then store, then toggles, each built from the one before, in
    // declaration order.
    testing::ScratchFolder scratch;
    settings::SettingsStore store{QString::fromStdString((scratch.path() / "settings.ini").string())};
    CaptureToggles toggles{store};
    testing::ScriptedPermissions permissions;
    CaptureTogglesSectionModel model;
};

// The microphone wish starts on, but the chip is off while its status is not determined. The tap
// asks, and the grant flips the wish off. The next tap, now granted, flips it on without a second
// request.
TEST_F(CaptureTogglesSectionTest, AMicrophoneWishOnWhileNotDeterminedIsFlippedOffByTheGrantAndOnByTheNextTap) {
    permissions.answers[PKind::microphone] = Status::granted;
    EXPECT_TRUE(toggles.microphone());
    EXPECT_FALSE(model.microphoneOn());
    EXPECT_EQ(model.microphoneIcon(), "mic-slash");
    model.tapMicrophone();
    // The request's answer arrives asynchronously; wait for the flip it causes.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !toggles.microphone(); }, 5000));
    EXPECT_EQ(permissions.requests, std::vector{PKind::microphone});
    EXPECT_FALSE(model.microphoneOn());
    // The flip is stored under "capture.microphone", not only held in memory.
    EXPECT_EQ(store.boolValue("capture.microphone"), false);
    // The camera is still not determined, so the hint names it alone.
    EXPECT_EQ(model.notAskedHint(), "点一下摄像头即可申请授权。");
    model.tapMicrophone();
    EXPECT_TRUE(model.microphoneOn());
    EXPECT_EQ(model.microphoneIcon(), "mic");
    EXPECT_EQ(permissions.requests.size(), 1u);
}

// First half: a granted answer to the camera tap turns the chip on. Second half: a denied answer
// leaves the wish off and shows the refusal hint.
TEST_F(CaptureTogglesSectionTest, ACameraGrantTurnsTheChipOnAndARefusalFlipsNothing) {
    permissions.set(PKind::microphone, Status::granted);
    permissions.answers[PKind::camera] = Status::granted;
    model.tapCamera();
    ASSERT_TRUE(testing::processEventsUntil([&] { return model.cameraOn(); }, 5000));
    EXPECT_TRUE(model.cameraNoteShown());
    // Microphone and camera are both granted now, so neither hint has anything to name.
    EXPECT_TRUE(model.notAskedHint().isEmpty());
    EXPECT_TRUE(model.deniedHint().isEmpty());

    toggles.setCamera(false);
    permissions.set(PKind::camera, Status::notDetermined);
    permissions.answers[PKind::camera] = Status::denied;
    model.tapCamera();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !model.deniedHint().isEmpty(); }, 5000));
    EXPECT_FALSE(toggles.camera());
    EXPECT_EQ(model.deniedHint(), "摄像头已被拒绝，点一下去系统设置里打开。");
    EXPECT_TRUE(model.notAskedHint().isEmpty());
}

// Denied chips open the settings in tap order, keep their wishes and never make a request.
TEST_F(CaptureTogglesSectionTest, ADeniedChipOpensTheSettingsAndKeepsItsWish) {
    toggles.setCamera(true);
    permissions.set(PKind::camera, Status::denied);
    permissions.set(PKind::microphone, Status::denied);
    EXPECT_FALSE(model.cameraOn());
    EXPECT_EQ(model.cameraIcon(), "video-slash");
    EXPECT_TRUE(model.cameraNoteShown());
    model.tapCamera();
    model.tapMicrophone();
    EXPECT_EQ(permissions.settingsOpened, (std::vector{PKind::camera, PKind::microphone}));
    EXPECT_TRUE(toggles.camera());
    EXPECT_TRUE(toggles.microphone());
    EXPECT_TRUE(permissions.requests.empty());
}

// System audio starts wished on, so the first tap turns it off.
TEST_F(CaptureTogglesSectionTest, SystemAudioFlipsOnEveryTapWithoutAskingAnything) {
    for (bool expected : {false, true, false}) {
        model.tapSystemAudio();
        EXPECT_EQ(toggles.systemAudio(), expected);
        EXPECT_EQ(model.systemAudioOn(), expected);
        EXPECT_EQ(model.systemAudioIcon(), expected ? "speaker-wave" : "speaker-wave-slash");
    }
    EXPECT_TRUE(permissions.requests.empty());
    EXPECT_TRUE(permissions.settingsOpened.empty());
}

// The sound server is away: the microphone and the system audio are off and say why, a tap looks again and
// changes nothing while it is still away; once it is back a tap turns an off wish on, and a kept wish shows.
TEST_F(CaptureTogglesSectionTest, WithoutASoundServerATapLooksAgainAndTheChipsComeBackWithIt) {
    permissions.set(PKind::camera, Status::granted);
    permissions.set(PKind::microphone, Status::unavailable);
    permissions.set(PKind::systemAudio, Status::unavailable);
    permissions.setSoundServer(false);
    toggles.setSystemAudio(false);
    EXPECT_FALSE(model.microphoneOn());
    EXPECT_FALSE(model.systemAudioOn());
    EXPECT_EQ(model.unavailableHint(), "连不上声音服务，麦克风和系统音暂时录不了；声音服务恢复后会自动重新可用。");
    EXPECT_TRUE(model.deniedHint().isEmpty());
    EXPECT_TRUE(model.notAskedHint().isEmpty());

    permissions.answers[PKind::microphone] = Status::unavailable;  // still away
    model.tapMicrophone();
    // Wait for the request, then 50 ms more, so a late flip would still be seen.
    ASSERT_TRUE(testing::processEventsUntil([&] { return permissions.requests.size() == 1; }, 5000));
    testing::processEventsFor(50);
    EXPECT_TRUE(toggles.microphone()) << "a tap while nothing can record it must not lose the wish";
    EXPECT_FALSE(toggles.systemAudio());
    EXPECT_TRUE(permissions.settingsOpened.empty());

    permissions.setSoundServer(true);  // back, before the page has looked
    permissions.answers[PKind::systemAudio] = Status::granted;
    model.tapSystemAudio();
    ASSERT_TRUE(testing::processEventsUntil([&] { return model.systemAudioOn(); }, 5000));
    EXPECT_TRUE(toggles.systemAudio());
    EXPECT_EQ(permissions.requests, (std::vector{PKind::microphone, PKind::systemAudio}));
    // The server answers now, so only the microphone is named, as missing from it rather than as
    // unreachable.
    EXPECT_EQ(model.unavailableHint(), "声音服务里找不到可录的麦克风，接好设备后点一下再试。");
    permissions.set(PKind::microphone, Status::granted);
    // The kept wish shows as soon as the microphone is granted, with no tap.
    EXPECT_TRUE(model.microphoneOn());
    EXPECT_TRUE(model.unavailableHint().isEmpty());
}

// A real PermissionManager fed by probes. The camera probe's false reads as denied, and the
// all-true sound probe leaves the microphone usable.
TEST_F(CaptureTogglesSectionTest, TheApplicationsPermissionManagerAnswersThroughTheAdapter) {
    PermissionManager::Probes probes;
    probes.screenRecording = [] { return true; };
    probes.accessibility = [] { return true; };
    probes.camera = [] { return false; };
    probes.sound = [] { return audio::SoundAccess{true, true, true}; };
    probes.shareableDisplays = [] { return std::optional<size_t>(1); };
    PermissionManager manager(std::move(probes));
    model.setPermissions(&manager);
    EXPECT_TRUE(model.microphoneOn());
    EXPECT_EQ(model.deniedHint(), "摄像头已被拒绝，点一下去系统设置里打开。");
    // The microphone wish starts on and is granted, so this tap flips it off.
    model.tapCamera();  // denied: no settings pane here, nothing changes
    EXPECT_FALSE(toggles.camera());
    model.tapMicrophone();
    EXPECT_FALSE(toggles.microphone());
}

}  // namespace
}  // namespace tavix::app
