/*
 * Tests EventRecorder on a private X display. XTest input presses buttons, turns the wheel and
 * types keys, a helper client poses as the window manager and other applications, and each
 * recording is read back from its JSON-lines file. The fixture builds the recorder from the
 * display's window system, its XKB key layout and this process's windows. Each test brackets input
 * between start, which opens the file and picks the area, and stop; some set a time origin in
 * between. Positions come back as fractions of the recorded area measured from its top left: a
 * click at root pixel (320, 180) on the 1280 × 720 display reads (0.25, 0.25).
 */
#include "capture/EventRecorder.h"

#include "base/concurrency/HostClock.h"
#include "base/concurrency/MainThread.h"
#include "model/RecordedEventJson.h"
#include "model/geometry/ScreenSpaces.h"
#include "platform/x11/XkbKeyLayout.h"
#include "support/CoreApplication.h"
#include "support/PrivateDesktopTest.h"
#include "support/ScratchFolder.h"
#include "support/XTestInput.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace tavix {
namespace {

using testing::X11HelperClient;
using testing::XTestInput;
using Kind = RecordedEvent::Kind;
using Button = RecordedEvent::Button;
using NewWindow = X11HelperClient::NewWindow;

// Stored virtual key codes of the keys the tests press.
constexpr uint16_t kA = 0, kB = 11, kC = 8, kQ = 12, k1 = 18, k2 = 19, kSpace = 49, kReturn = 36, kLeft = 123;
constexpr uint16_t kShift = 56, kControl = 59, kAlt = 58, kSuper = 55, kAltGr = 61;

// Generous: the handlers run on their own threads of a possibly busy machine.
constexpr double kWaitSeconds = 10;

// Polls every 5 ms until the condition holds or kWaitSeconds pass. A condition already true
// returns at once without sleeping, and a timeout returns false so callers can ASSERT on it.
bool waitUntil(const std::function<bool()>& condition) {
    const double deadline = hostNow() + kWaitSeconds;
    while (!condition()) {
        if (hostNow() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<std::string> linesOf(const std::filesystem::path& path) {
    // A file not yet written yields no lines rather than an error, so waits on the line count can
    // start before the recorder has written anything.
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

std::vector<RecordedEvent> eventsOf(const std::filesystem::path& path) {
    std::vector<RecordedEvent> events;
    for (const std::string& line : linesOf(path)) {
        // Each line that does not decode fails the test with the line printed and is left out, so
        // later comparisons see only the decoded events.
        auto event = decodeEventLine(line);
        EXPECT_TRUE(event.has_value()) << line;
        if (event) events.push_back(*event);
    }
    return events;
}

// Every event but the pointer samples, whose number depends on timing.
std::vector<RecordedEvent> withoutMoves(std::vector<RecordedEvent> events) {
    // Uses std::erase_if from C++20, which removes in place and keeps the order of the remaining
    // events.
    std::erase_if(events, [](const RecordedEvent& event) { return event.type == Kind::move; });
    return events;
}

// An event at time 0 with a position: the tests compare events with their times left out.
RecordedEvent at(Kind kind, double x, double y) {
    // Every other field keeps its default, so an expected event must set its button, count or app
    // explicitly to match a recorded one.
    RecordedEvent event;
    event.type = kind;
    event.x = x;
    event.y = y;
    return event;
}

std::vector<Point> clickPositionsOf(const std::vector<RecordedEvent>& events) {
    std::vector<Point> positions;
    for (const RecordedEvent& event : events)
        if (event.type == Kind::click) positions.push_back({event.x.value_or(-1), event.y.value_or(-1)});
    return positions;
}

std::vector<std::string> combosOf(const std::vector<RecordedEvent>& events) {
    std::vector<std::string> combos;
    for (const RecordedEvent& event : events)
        if (event.type == Kind::key) combos.push_back(event.combo.value_or("(none)"));
    return combos;
}

class EventRecorderX11Test : public testing::PrivateDesktopTest {
protected:
    void SetUp() override {
        PrivateDesktopTest::SetUp();
        // If the private desktop could not be set up, the members it provides are not usable, so
        // the rest is skipped.
        if (HasFatalFailure()) return;
        input_ = std::make_unique<XTestInput>(server_->display());
        keyLayout_ = std::make_unique<x11::XkbKeyLayout>(connection_.get());
        ownWindows_ = std::make_unique<ProcessWindows>(*system_);
        // The recorder holds the window system, key layout and own-windows objects it is given, so
        // they are built first and must outlive it.
        recorder_ = std::make_unique<EventRecorder>(
            EventRecorder::Desktop{*system_, *keyLayout_, *ownWindows_, server_->display()});
    }

    // Ending the recorder here, before the members it references are destroyed, stops it while
    // they are still valid.
    void TearDown() override { recorder_.reset(); }

    Screen mainScreen() { return screens(*system_).front(); }

    void start(const CaptureScope& scope, bool keyboard = false) {
        const auto started = recorder_->start(mainScreen(), scope, eventsFile(), keyboard);
        // start reports failure as an error string, printed here so a failed start explains
        // itself.
        ASSERT_TRUE(started.has_value()) << started.error();
    }
    void startDisplay(bool keyboard = false) { start(CaptureScope::display(*mainScreen().displayID), keyboard); }
    // A region in the top-left corner, for tests that keep the pointer away from it (no samples).
    void startAwayFromThePointer(bool keyboard) {
        // Global points have their origin at the bottom left, so maxY() - 100 is the top edge less
        // 100: with a 720-point screen the region covers root pixels 0..100 across and 0..100
        // down.
        start(CaptureScope::region(*mainScreen().displayID, {0, mainScreen().frame.maxY() - 100, 100, 100}), keyboard);
    }

    std::filesystem::path eventsFile() const { return folder_ / "events.jsonl"; }

    // Poses as the window manager with two applications, "Editor" active.
    void runTwoApplications() {
        // The last argument is the process the window claims; the own-windows test gives one
        // getpid() so it counts as this process's window.
        editor_ = helper_->createWindow(NewWindow::of({0, 0, 300, 200}, "notes.txt", "Editor", 4001));
        browser_ = helper_->createWindow(NewWindow::of({300, 0, 300, 200}, "Docs", "Browser", 4002));
        helper_->actAsWindowManager({editor_, browser_});
        activate(editor_);
    }
    void activate(uint32_t window) {
        // Sets the EWMH active-window property on the root window, which is how the recorder
        // learns which application is in front.
        helper_->setWindows(helper_->root(), "_NET_ACTIVE_WINDOW", {window});
        // Makes sure the property change has reached the server before the test goes on.
        helper_->sync();
    }

    testing::ScratchFolder folder_;
    std::unique_ptr<XTestInput> input_;
    std::unique_ptr<x11::XkbKeyLayout> keyLayout_;
    std::unique_ptr<ProcessWindows> ownWindows_;
    std::unique_ptr<EventRecorder> recorder_;
    uint32_t editor_ = 0, browser_ = 0;
};

// The recorder reads the pointer when it handles an event, as the desktop's own event monitors do, so
// the tests move the pointer only once the recorder has counted what came before.

TEST_F(EventRecorderX11Test, ButtonsAndWheelInADisplayAreClicksUpsAndScrolls) {
    runTwoApplications();
    input_->moveTo(320, 180);
    startDisplay();
    // Two quick presses at one spot: the second is recorded with click count 2.
    input_->click(1);
    input_->click(1);  // the second press of a double click
    recorder_->stop();
    EXPECT_EQ(recorder_->clickCount(), 2);
    std::vector<RecordedEvent> doubleClick = withoutMoves(eventsOf(eventsFile()));

    // A second recording into the same file: clickCount below counts only this recording's three
    // button clicks.
    input_->moveTo(960, 540);
    startDisplay();
    // Right (3) and middle (2) and button 8 become clicks; 4 and 5 are vertical wheel steps, 6 and
    // 7 horizontal ones, with no up event.
    for (const uint8_t button : {3, 2, 8, 4, 5, 6, 7}) input_->click(button);
    recorder_->stop();
    EXPECT_EQ(recorder_->clickCount(), 3);
    std::vector<RecordedEvent> others = withoutMoves(eventsOf(eventsFile()));

    const auto click = [](double x, double y, Button button, int64_t count) {
        RecordedEvent event = at(Kind::click, x, y);
        event.button = button;
        event.clickCount = count;
        // Clicks carry the active application, Editor, even at (960, 540), where no Editor window
        // lies.
        event.app = "Editor";
        return event;
    };
    const auto up = [](double x, double y, Button button) {
        RecordedEvent event = at(Kind::up, x, y);
        event.button = button;
        return event;
    };
    const auto scroll = [](double dx, double dy) {
        RecordedEvent event = at(Kind::scroll, 0.75, 0.75);
        event.scrollDX = dx;
        event.scrollDY = dy;
        return event;
    };
    // Timestamps vary from run to run, so they are zeroed before comparing.
    for (auto* events : {&doubleClick, &others})
        for (RecordedEvent& event : *events) event.t = 0;  // times are checked elsewhere
    EXPECT_EQ(doubleClick, (std::vector<RecordedEvent>{
                               click(0.25, 0.25, Button::left, 1),
                               up(0.25, 0.25, Button::left),
                               click(0.25, 0.25, Button::left, 2),
                               up(0.25, 0.25, Button::left),
                           }));
    EXPECT_EQ(others, (std::vector<RecordedEvent>{
                          click(0.75, 0.75, Button::right, 1),
                          up(0.75, 0.75, Button::right),
                          click(0.75, 0.75, Button::other, 1),
                          up(0.75, 0.75, Button::other),
                          click(0.75, 0.75, Button::other, 1),
                          up(0.75, 0.75, Button::other),
                          scroll(0, 1),
                          scroll(0, -1),
                          scroll(1, 0),
                          scroll(-1, 0),
                      }));
}

TEST_F(EventRecorderX11Test, ALeftHandedPointerRecordsTheButtonsAsTheyAct) {
    // With the mapping swapped, physical button 1 acts as the right button and 3 as the left, and
    // the recording follows what they do.
    helper_->swapLeftAndRightButtons();
    startDisplay();
    input_->click(1);
    input_->click(3);
    recorder_->stop();
    std::vector<Button> buttons;
    for (const RecordedEvent& event : eventsOf(eventsFile()))
        if (event.type == Kind::click) buttons.push_back(*event.button);
    EXPECT_EQ(buttons, (std::vector<Button>{Button::right, Button::left}));
}

TEST_F(EventRecorderX11Test, ARegionRecordsOnlyTheClicksInsideIt) {
    // Root pixels (100, 100) to (740, 460): in global points (origin bottom left) y runs 260..620.
    const double primaryTop = mainScreen().frame.maxY();
    input_->moveTo(420, 280);
    start(CaptureScope::region(*mainScreen().displayID, {100, primaryTop - 460, 640, 360}));
    input_->click(1);
    // Waits for the first click to be handled before moving, so the later pointer move cannot be
    // read as that click's position.
    ASSERT_TRUE(waitUntil([&] { return recorder_->eventCount() == 3; })) << "a sample, the click, its release";
    // Root (50, 50) lies outside the region, so this click is neither written nor counted.
    input_->moveTo(50, 50);
    input_->click(1);
    recorder_->stop();

    // The first click at (420, 280) is (320 / 640, 180 / 360) inside the region.
    EXPECT_EQ(clickPositionsOf(eventsOf(eventsFile())), (std::vector<Point>{{0.5, 0.5}}));
    EXPECT_EQ(recorder_->clickCount(), 1);
}

TEST_F(EventRecorderX11Test, AWindowScopeFollowsTheWindowAndKeepsItsLastPlaceWhenItCloses) {
    const uint32_t window = helper_->createWindow(NewWindow::of({200, 100, 400, 300}, "Slides", "Viewer", 4003));
    helper_->sync();
    input_->moveTo(300, 250);
    start(CaptureScope::window(window));
    input_->click(1);
    // The click must be handled at the window's first place before it moves.
    ASSERT_TRUE(waitUntil([&] { return recorder_->clickCount() == 1; }));
    helper_->move(window, 600, 300);
    helper_->sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // past the 0.1 s between window reads
    input_->moveTo(700, 450);
    input_->click(1);
    ASSERT_TRUE(waitUntil([&] { return recorder_->clickCount() == 2; }));
    helper_->destroy(window);
    helper_->sync();
    // Lets the recorder notice the window is gone; the scope then keeps the last frame it read.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    input_->moveTo(900, 525);
    input_->click(1);
    recorder_->stop();

    // (300, 250) in the first frame and (700, 450) in the moved one both give (100 / 400, 150 /
    // 300); after the close, (900, 525) in the kept frame (600, 300, 400, 300) gives (300 / 400,
    // 225 / 300).
    EXPECT_EQ(clickPositionsOf(eventsOf(eventsFile())), (std::vector<Point>{{0.25, 0.5}, {0.25, 0.5}, {0.75, 0.75}}));
}

TEST_F(EventRecorderX11Test, InputOnOurOwnWindowsIsNotRecorded) {
    const uint32_t own = helper_->createWindow(NewWindow::of({100, 100, 200, 200}, "Tavix", "Tavix", getpid()));
    const uint32_t other = helper_->createWindow(NewWindow::of({600, 100, 200, 200}, "Terminal", "XTerm", 4004));
    helper_->sync();

    input_->moveTo(150, 150);
    input_->focus(own);
    startDisplay(true);
    input_->click(1);
    input_->click(4);
    input_->typeChord({kControl, kA});
    recorder_->stop();
    // Pointer moves may still be sampled; buttons, the wheel and keys on this process's own window
    // are all dropped.
    EXPECT_EQ(withoutMoves(eventsOf(eventsFile())), std::vector<RecordedEvent>{});
    EXPECT_EQ(recorder_->clickCount(), 0);

    input_->moveTo(650, 150);
    input_->focus(other);
    startDisplay(true);
    input_->click(1);
    input_->typeChord({kControl, kB});
    recorder_->stop();
    const std::vector<RecordedEvent> events = withoutMoves(eventsOf(eventsFile()));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, Kind::click);
    EXPECT_EQ(events[1].type, Kind::up);
    // A command chord is stored as modifier symbols followed by the key's name.
    EXPECT_EQ(events[2].combo, "⌃B");
}

TEST_F(EventRecorderX11Test, KeyPressesAreStoredOnlyWithACommandModifierOrAsNonTextKeys) {
    // The pointer lies outside the area: no samples, and keys are recorded wherever it is.
    input_->moveTo(1000, 600);
    startAwayFromThePointer(true);
    // Of these, plain letters, Shift with a letter, Space alone and Shift alone type text or
    // nothing and are dropped; the other five are recorded.
    input_->typeChord({kControl, kShift, kSpace});
    input_->typeChord({kSuper, kC});
    input_->typeChord({kReturn});
    input_->typeChord({kLeft});
    input_->typeChord({kA});
    input_->typeChord({kB});
    input_->typeChord({kC});
    input_->typeChord({kShift, kA});
    input_->typeChord({kSpace});
    input_->typeChord({kShift});  // a modifier alone is no key press
    input_->typeChord({kAlt, k1});
    // All five recorded presses must be handled before the held hot keys change, or Alt+1 could be
    // judged against the new set.
    ASSERT_TRUE(waitUntil([&] { return recorder_->eventCount() == 5; }));
    auto held = std::make_shared<HeldHotKeys>();
    // Alt+1, the chord typed next: held as a hot key, its press is left out, while Control+Alt+1
    // and Alt+2 differ from it and are still recorded.
    held->replace({Shortcut{k1, Shortcut::kOption}});
    recorder_->setHeldHotKeys(held);
    input_->typeChord({kAlt, k1});  // a zoom mark's hot key: the mark is recorded, not the key
    input_->typeChord({kControl, kAlt, k1});
    input_->typeChord({kAlt, k2});
    recorder_->stop();
    EXPECT_EQ(combosOf(eventsOf(eventsFile())),
              (std::vector<std::string>{"⌃⇧空格", "⌘C", "⏎", "←", "⌥1", "⌃⌥1", "⌥2"}));
}

TEST_F(EventRecorderX11Test, AltGrTypesTextAndIsNeverOption) {
    // German: AltGr is ISO_Level3_Shift, and AltGr+Q types @.
    ASSERT_EQ(std::system(("setxkbmap -display " + server_->display() + " -layout de").c_str()), 0);
    startDisplay(true);
    input_->typeChord({kAltGr, kQ});
    input_->typeChord({kAltGr, kShift, kQ});
    input_->typeChord({kAlt, kQ});
    recorder_->stop();
    // Only the Alt chord is Option: both AltGr chords type text and leave nothing, and the letter
    // is stored in upper case.
    EXPECT_EQ(combosOf(eventsOf(eventsFile())), std::vector<std::string>{"⌥Q"});
}

TEST_F(EventRecorderX11Test, WithKeyboardCaptureOffNoKeyIsRecorded) {
    startDisplay(false);
    input_->typeChord({kControl, kA});
    input_->typeChord({kReturn});
    recorder_->stop();
    // Keys are dropped entirely with capture off, even a command chord.
    EXPECT_TRUE(combosOf(eventsOf(eventsFile())).empty());
}

TEST_F(EventRecorderX11Test, OnlyASwitchToAnotherApplicationIsAnAppChange) {
    runTwoApplications();
    input_->moveTo(1000, 600);
    startAwayFromThePointer(false);
    // The same application as at the start is no change and writes nothing.
    activate(editor_);  // the application in front at the start
    activate(browser_);
    // Browser's activation must be handled before the repeated one, so the repeat is judged
    // against Browser.
    ASSERT_TRUE(waitUntil([&] { return recorder_->eventCount() == 1; }));
    activate(browser_);
    // Gives a repeated activation time to be recorded, if it were, before the next change.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // No active window records an app change without an application; the second one repeats it and
    // writes nothing.
    activate(XCB_WINDOW_NONE);
    activate(XCB_WINDOW_NONE);
    recorder_->stop();

    std::vector<std::optional<std::string>> apps;
    for (const RecordedEvent& event : eventsOf(eventsFile())) {
        EXPECT_EQ(event.type, Kind::appChange);
        apps.push_back(event.app);
    }
    EXPECT_EQ(apps, (std::vector<std::optional<std::string>>{"Browser", std::nullopt}));
}

TEST_F(EventRecorderX11Test, EventsAfterTheOriginAreWrittenInBatchesOf96) {
    input_->moveTo(640, 360);
    startDisplay();
    // The sample is taken before any origin and waits in memory.
    ASSERT_TRUE(waitUntil([&] { return recorder_->eventCount() == 1; }));  // the first pointer sample
    recorder_->setTimeOrigin(hostNow());
    // Setting the origin writes the waiting sample, so the file holds one line.
    ASSERT_TRUE(waitUntil([&] { return linesOf(eventsFile()).size() == 1; })) << "the origin writes what waited";

    for (int i = 0; i < 95; ++i) input_->click(4);
    // 1 sample plus 95 wheel steps: 96 events counted, of which 95 came after the origin.
    ASSERT_TRUE(waitUntil([&] { return recorder_->eventCount() == 96; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(linesOf(eventsFile()).size(), 1u) << "95 events stay in memory";

    input_->click(5);
    // The 96th event after the origin fills a batch, so all 96 are written: 1 + 96 = 97 lines.
    ASSERT_TRUE(waitUntil([&] { return linesOf(eventsFile()).size() == 97; })) << "the 96th writes all 96";
    recorder_->stop();
    EXPECT_EQ(linesOf(eventsFile()).size(), 97u);
}

TEST_F(EventRecorderX11Test, EventsBeforeTheOriginAreRebasedToIt) {
    input_->moveTo(640, 360);
    startDisplay();
    input_->click(1);
    ASSERT_TRUE(waitUntil([&] { return recorder_->clickCount() == 1; }));
    // An origin 0.2 s in the future puts the click before it, so its time is rebased to 0 rather
    // than being negative.
    const double origin = hostNow() + 0.2;  // the click came at least 0.2 s before the first frame
    recorder_->setTimeOrigin(origin);
    recorder_->setTimeOrigin(origin + 5);  // the first origin of a recording wins
    // Waits past the origin, so the second click comes after it and keeps its own time.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double beforeSecondClick = hostNow() - origin;
    input_->click(1);
    recorder_->stop();

    std::vector<double> clickTimes;
    for (const RecordedEvent& event : eventsOf(eventsFile())) {
        EXPECT_GE(event.t, 0);
        if (event.type == Kind::click) clickTimes.push_back(event.t);
    }
    ASSERT_EQ(clickTimes.size(), 2u);
    EXPECT_EQ(clickTimes[0], 0);
    EXPECT_GE(clickTimes[1], beforeSecondClick);
}

TEST_F(EventRecorderX11Test, WithoutAVideoFrameTheEventsAreTimedFromTheFirst) {
    input_->moveTo(640, 360);
    startDisplay();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    input_->click(1);
    recorder_->stop();
    const std::vector<RecordedEvent> events = eventsOf(eventsFile());
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0].type, Kind::move);
    // Without an origin, the first event sets time zero and later events count from it.
    EXPECT_EQ(events[0].t, 0);
    EXPECT_GT(events[1].t, 0);
}

TEST_F(EventRecorderX11Test, ZoomMarksCarryThePositionOnlyInsideTheArea) {
    QCoreApplication& app = testing::coreApplication();
    std::vector<Kind> heard;  // main thread only
    // The callback is expected on the main thread, which runs only inside app.exec below; it quits
    // the loop after the second mark.
    recorder_->setOnCameraMark([&](Kind kind) {
        EXPECT_TRUE(isMainThread());
        heard.push_back(kind);
        if (heard.size() == 2) app.quit();
    });

    const double primaryTop = mainScreen().frame.maxY();
    start(CaptureScope::region(*mainScreen().displayID, {0, primaryTop - 400, 400, 400}));
    // Root (800, 600) lies outside the 400 × 400 area at the top left, so the zoom-in mark carries
    // no position.
    input_->moveTo(800, 600);
    recorder_->cameraMark(Kind::zoomIn);
    recorder_->cameraMark(Kind::click);  // not a mark: nothing at all
    input_->moveTo(100, 300);
    recorder_->cameraMark(Kind::zoomOut);
    // Ends the loop after kWaitSeconds if the marks never arrive, so the test fails instead of
    // hanging.
    QTimer::singleShot(int(kWaitSeconds * 1000), &app, [&] { app.quit(); });
    app.exec();
    EXPECT_EQ(heard, (std::vector<Kind>{Kind::zoomIn, Kind::zoomOut}));
    recorder_->stop();

    EXPECT_EQ(recorder_->zoomInCount(), 1);
    EXPECT_EQ(recorder_->zoomOutCount(), 1);
    std::vector<RecordedEvent> marks = withoutMoves(eventsOf(eventsFile()));
    for (RecordedEvent& mark : marks) mark.t = 0;
    RecordedEvent zoomIn;
    zoomIn.type = Kind::zoomIn;
    // (100, 300) in the area reads (0.25, 0.75); the zoom-in taken outside has no position at all.
    EXPECT_EQ(marks, (std::vector<RecordedEvent>{zoomIn, at(Kind::zoomOut, 0.25, 0.75)}));
}

TEST_F(EventRecorderX11Test, ASecondRecordingStartsFromNothing) {
    input_->moveTo(640, 360);
    startDisplay();
    input_->click(1);
    recorder_->cameraMark(Kind::zoomIn);
    recorder_->stop();
    const std::vector<std::string> first = linesOf(eventsFile());
    ASSERT_EQ(recorder_->clickCount(), 1);

    const std::filesystem::path firstFile = folder_ / "first.jsonl";
    // Renaming the file shows the second start writes to a new file and nothing more reaches the
    // first.
    std::filesystem::rename(eventsFile(), firstFile);
    startDisplay();
    EXPECT_EQ(recorder_->clickCount(), 0);
    EXPECT_EQ(recorder_->zoomInCount(), 0);
    input_->click(3);
    recorder_->stop();
    EXPECT_EQ(linesOf(firstFile), first);
    const std::vector<RecordedEvent> second = eventsOf(eventsFile());
    ASSERT_EQ(second.size(), 3u) << "a pointer sample, the click and its release";
    // The first recording already sampled this position, yet the new one samples it afresh.
    EXPECT_EQ(second[0].type, Kind::move) << "the pointer has not moved, yet the new recording samples it";
    EXPECT_EQ(second[1].button, Button::right);
    EXPECT_EQ(recorder_->clickCount(), 1);
    EXPECT_EQ(recorder_->eventCount(), 3);
}

TEST_F(EventRecorderX11Test, AClickReachesTheFileWithinTwoSecondsWithoutAFullBatchOrAStop) {
    // A crash of the process must not take the clicks that make the zooms with it.
    input_->moveTo(320, 180);
    startDisplay();
    recorder_->setTimeOrigin(hostNow());
    const auto hasClick = [&] {
        const std::vector<RecordedEvent> events = eventsOf(eventsFile());
        return std::any_of(events.begin(), events.end(), [](const RecordedEvent& e) { return e.type == Kind::click; });
    };
    // Waits for the origin to write the first sample, so the line count already shows writing has
    // begun.
    ASSERT_TRUE(waitUntil([&] { return !linesOf(eventsFile()).empty(); })) << "the first sample, at the origin";
    input_->click(1);
    ASSERT_TRUE(waitUntil([&] { return recorder_->clickCount() == 1; }));
    const double clicked = hostNow();
    ASSERT_TRUE(waitUntil(hasClick));
    // The click is read from the file within 2 s of being counted, with neither a full batch of 96
    // nor a stop to force the write.
    EXPECT_LT(hostNow() - clicked, 2.0);
    recorder_->stop();
    EXPECT_EQ(clickPositionsOf(eventsOf(eventsFile())).size(), 1u);
}

TEST_F(EventRecorderX11Test, AFileThatCannotBeOpenedFailsTheStart) {
    const auto started = recorder_->start(mainScreen(), CaptureScope::display(*mainScreen().displayID),
                                          folder_ / "missing" / "events.jsonl", false);
    ASSERT_FALSE(started.has_value());
    // The error message names the file it could not open.
    EXPECT_NE(started.error().find("events.jsonl"), std::string::npos) << started.error();
    recorder_->stop();  // tolerated without a start
}

}  // namespace
}  // namespace tavix
