// Real thread hooks on real windows: key events go through keybd_event into the focused window of a
// test thread, window-procedure returns come from messages sent to a window, mouse input from SendInput.

#include "common/hooks/ThreadHookRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/framework/Sync.h"
#include "common/hooks/tests/UiThread.h"
#include "testing/support/Here.h"

namespace {

using pl::CriticalSection;
using pl::ScopedLock;
using pl::ThreadHookRegistry;

struct HandlerCall {
    int tag;
    UINT virtualKey;
    bool keyUp;
    DWORD thread;
};

// Calls seen by the callbacks, which run on the user-interface threads.
class CallLog {
public:
    void Add(const HandlerCall& call) {
        ScopedLock hold(lock_);
        calls_.push_back(call);
    }
    std::vector<HandlerCall> Calls() {
        ScopedLock hold(lock_);
        return calls_;
    }
    void Clear() {
        ScopedLock hold(lock_);
        calls_.clear();
    }
    // Tags of the handlers that saw this key event, in call order.
    std::vector<int> TagsFor(UINT virtualKey, bool keyUp) {
        std::vector<int> tags;
        for (const HandlerCall& c : Calls()) {
            if (c.virtualKey == virtualKey && c.keyUp == keyUp) tags.push_back(c.tag);
        }
        return tags;
    }

private:
    CriticalSection lock_;
    std::vector<HandlerCall> calls_;
};

struct TestHandler {
    TestHandler() = default;
    TestHandler(CallLog* l, int t) : log(l), tag(t) {}
    CallLog* log = nullptr;
    int tag = 0;
    // Consumes this key's key-down while Ctrl is held (0: consumes nothing).
    UINT consumeWithCtrl = 0;
    // Runs once, at the first key event this handler sees.
    std::function<void()> onFirstCall;
    bool fired = false;
};

bool TestKeyboardHandler(void* userData, UINT virtualKey, bool keyUp) {
    auto* h = static_cast<TestHandler*>(userData);
    if (virtualKey == kClosingKey) return false;
    h->log->Add(HandlerCall{h->tag, virtualKey, keyUp, GetCurrentThreadId()});
    if (h->onFirstCall && !h->fired) {
        h->fired = true;
        h->onFirstCall();
    }
    return h->consumeWithCtrl != 0 && virtualKey == h->consumeWithCtrl && !keyUp &&
           GetKeyState(VK_CONTROL) < 0;
}

std::vector<KeyMessage> KeysWithout(std::vector<KeyMessage> keys, UINT left) {
    std::vector<KeyMessage> out;
    for (const KeyMessage& k : keys) {
        if (k.virtualKey != left) out.push_back(k);
    }
    return out;
}

class ThreadHookRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ui_.Started());
        ASSERT_TRUE(ui_.TakeForeground());
    }

    DWORD AddOn(UiThread& ui, TestHandler& handler) {
        DWORD id = 0;
        ui.Run([&] { id = ThreadHookRegistry::AddKeyboardHandler(TestKeyboardHandler, &handler); });
        return id;
    }
    bool RemoveOn(UiThread& ui, DWORD id) {
        bool result = false;
        ui.Run([&] { result = ThreadHookRegistry::RemoveKeyboardHandler(id); });
        return result;
    }

    UiThread ui_{60, 60, 300, 200};
    CallLog log_;
};

TEST_F(ThreadHookRegistryTest, HandlersOfOneThreadShareOneHookUntilTheLastLeaves) {
    TestHandler first{&log_, 1};
    TestHandler second{&log_, 2};
    const DWORD firstId = AddOn(ui_, first);
    const DWORD secondId = AddOn(ui_, second);
    ASSERT_NE(firstId, 0u);
    ASSERT_NE(secondId, 0u);

    // One hook for both: each handler sees each event exactly once, in registration order, and the
    // key-up arrives with its flag set.
    ASSERT_TRUE(PressKeysInto(ui_, {'Q'}));
    EXPECT_EQ(log_.TagsFor('Q', false), (std::vector<int>{1, 2}));
    EXPECT_EQ(log_.TagsFor('Q', true), (std::vector<int>{1, 2}));
    for (const HandlerCall& c : log_.Calls()) EXPECT_EQ(c.thread, ui_.ThreadId());

    // The first leaves: the hook stays for the second.
    EXPECT_TRUE(RemoveOn(ui_, firstId));
    log_.Clear();
    ASSERT_TRUE(PressKeysInto(ui_, {'W'}));
    EXPECT_EQ(log_.TagsFor('W', false), (std::vector<int>{2}));
    EXPECT_EQ(log_.TagsFor('W', true), (std::vector<int>{2}));

    // The last leaves: the unhook succeeds and nothing is called any more; the window still gets keys.
    EXPECT_TRUE(RemoveOn(ui_, secondId));
    log_.Clear();
    ASSERT_TRUE(PressKeysInto(ui_, {'E'}));
    EXPECT_TRUE(log_.Calls().empty());
    EXPECT_EQ(KeysWithout(ui_.WindowKeys(), kClosingKey),
              (std::vector<KeyMessage>{{'E', false}, {'E', true}}));
}

TEST_F(ThreadHookRegistryTest, ConsumedKeyReachesNeitherLaterHandlersNorTheWindow) {
    TestHandler copier{&log_, 1};
    copier.consumeWithCtrl = 'C';
    TestHandler later{&log_, 2};
    const DWORD copierId = AddOn(ui_, copier);
    const DWORD laterId = AddOn(ui_, later);

    ASSERT_TRUE(SendKeyEventsInto(
        ui_, {{VK_CONTROL, false}, {'C', false}, {'C', true}, {VK_CONTROL, true}}));

    EXPECT_EQ(log_.TagsFor('C', false), (std::vector<int>{1}));  // the later handler never saw it
    EXPECT_EQ(log_.TagsFor('C', true), (std::vector<int>{1, 2}));
    EXPECT_EQ(log_.TagsFor(VK_CONTROL, false), (std::vector<int>{1, 2}));
    EXPECT_EQ(KeysWithout(ui_.WindowKeys(), kClosingKey),
              (std::vector<KeyMessage>{{VK_CONTROL, false}, {'C', true}, {VK_CONTROL, true}}));

    EXPECT_TRUE(RemoveOn(ui_, copierId));
    EXPECT_TRUE(RemoveOn(ui_, laterId));
}

TEST_F(ThreadHookRegistryTest, IdsGrowAndRemovalAnswersFollowTheRules) {
    TestHandler h{&log_, 1};
    const DWORD a = AddOn(ui_, h);
    ASSERT_NE(a, 0u);
    EXPECT_TRUE(RemoveOn(ui_, a));
    const DWORD b = AddOn(ui_, h);
    EXPECT_GT(b, a);  // registering again never hands out the old id
    EXPECT_FALSE(RemoveOn(ui_, 0));
    EXPECT_TRUE(RemoveOn(ui_, b + 1000));  // unknown id
    EXPECT_TRUE(RemoveOn(ui_, a));          // already removed
    EXPECT_TRUE(RemoveOn(ui_, b));
}

// A handler changes the handler list while the walk is running: each scenario names what the handlers
// do at the key-down of 'A' and which handlers the key-down and the key-up then reach.
struct ListChange {
    int actor;
    bool add;  // false: remove
    int subject;
};
struct WalkScenario {
    const char* name;
    std::vector<ListChange> changes;
    std::vector<int> keyDownReaches;
    std::vector<int> keyUpReaches;
};

TEST_F(ThreadHookRegistryTest, HandlersMayChangeTheListWhileItIsWalked) {
    const std::vector<WalkScenario> scenarios = {
        {"an earlier handler removes a later one and adds one",
         {{1, false, 2}, {1, true, 5}}, {1, 3, 4}, {1, 3, 4, 5}},
        {"a handler removes itself", {{2, false, 2}}, {1, 2, 3, 4}, {1, 3, 4}},
        {"a handler removes an earlier one", {{3, false, 1}}, {1, 2, 3, 4}, {2, 3, 4}},
        {"a handler removes every handler and with them the hook",
         {{2, false, 1}, {2, false, 2}, {2, false, 3}, {2, false, 4}}, {1, 2}, {}},
        {"a handler removes every handler and registers a new one",
         {{1, false, 1}, {1, false, 2}, {1, false, 3}, {1, false, 4}, {1, true, 5}}, {1}, {5}},
    };
    for (const WalkScenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        log_.Clear();
        std::map<int, TestHandler> handlers;
        std::map<int, DWORD> ids;
        for (int tag = 1; tag <= 5; ++tag) handlers[tag] = TestHandler{&log_, tag};
        for (const ListChange& change : s.changes) {
            TestHandler& actor = handlers[change.actor];
            std::function<void()> before = actor.onFirstCall;
            actor.onFirstCall = [before, change, &handlers, &ids] {
                if (before) before();
                if (change.add) {
                    ids[change.subject] =
                        ThreadHookRegistry::AddKeyboardHandler(TestKeyboardHandler, &handlers[change.subject]);
                } else {
                    ThreadHookRegistry::RemoveKeyboardHandler(ids[change.subject]);
                    ids[change.subject] = 0;
                }
            };
        }
        ui_.Run([&] {
            for (int tag = 1; tag <= 4; ++tag) {
                ids[tag] = ThreadHookRegistry::AddKeyboardHandler(TestKeyboardHandler, &handlers[tag]);
            }
        });

        ASSERT_TRUE(PressKeysInto(ui_, {'A'}));
        EXPECT_EQ(log_.TagsFor('A', false), s.keyDownReaches);
        EXPECT_EQ(log_.TagsFor('A', true), s.keyUpReaches);
        EXPECT_EQ(KeysWithout(ui_.WindowKeys(), kClosingKey),
                  (std::vector<KeyMessage>{{'A', false}, {'A', true}}));

        ui_.Run([&] {
            for (auto& entry : ids) {
                if (entry.second != 0) ThreadHookRegistry::RemoveKeyboardHandler(entry.second);
            }
        });
    }
}

TEST_F(ThreadHookRegistryTest, EachThreadsHandlersSeeOnlyThatThreadsKeys) {
    UiThread other(420, 60, 300, 200);
    ASSERT_TRUE(other.Started());
    ASSERT_TRUE(ui_.TakeForeground());  // the new window took the foreground when it appeared
    TestHandler mine{&log_, 1};
    TestHandler theirs{&log_, 2};
    const DWORD mineId = AddOn(ui_, mine);
    const DWORD theirsId = AddOn(other, theirs);

    ASSERT_TRUE(PressKeysInto(ui_, {'K'}));
    EXPECT_EQ(log_.TagsFor('K', false), (std::vector<int>{1}));

    ASSERT_TRUE(other.TakeForeground());
    log_.Clear();
    ASSERT_TRUE(PressKeysInto(other, {'L'}));
    EXPECT_EQ(log_.TagsFor('L', false), (std::vector<int>{2}));
    for (const HandlerCall& c : log_.Calls()) EXPECT_EQ(c.thread, other.ThreadId());

    EXPECT_TRUE(RemoveOn(ui_, mineId));
    EXPECT_TRUE(RemoveOn(other, theirsId));
}

// --- window-procedure returns and mouse ------------------------------------------------------------

const UINT kProbeMessage = WM_APP + 77;

struct CallbackRecord {
    int tag;
    UINT message;
    HWND window;
    DWORD thread;
};

class CallbackLog {
public:
    void Add(const CallbackRecord& r) {
        ScopedLock hold(lock_);
        records_.push_back(r);
    }
    // Records of that message, as (tag, window, thread).
    std::vector<CallbackRecord> Of(UINT message) {
        ScopedLock hold(lock_);
        std::vector<CallbackRecord> out;
        for (const CallbackRecord& r : records_) {
            if (r.message == message) out.push_back(r);
        }
        return out;
    }
    void Clear() {
        ScopedLock hold(lock_);
        records_.clear();
    }

private:
    CriticalSection lock_;
    std::vector<CallbackRecord> records_;
};

struct CallbackOwner {
    CallbackLog* log;
    int tag;
};

void RecordReturn(void* userData, const CWPRETSTRUCT& info) {
    auto* owner = static_cast<CallbackOwner*>(userData);
    owner->log->Add(CallbackRecord{owner->tag, info.message, info.hwnd, GetCurrentThreadId()});
}

void RecordMouse(void* userData, UINT message, const MOUSEHOOKSTRUCT& info) {
    auto* owner = static_cast<CallbackOwner*>(userData);
    owner->log->Add(CallbackRecord{owner->tag, message, info.hwnd, GetCurrentThreadId()});
}

bool InstallReturnsOn(UiThread& ui, CallbackOwner& owner) {
    bool ok = false;
    ui.Run([&] { ok = ThreadHookRegistry::InstallCallWndProcRetHook(RecordReturn, &owner); });
    return ok;
}
bool RemoveReturnsOn(UiThread& ui) {
    bool ok = false;
    ui.Run([&] { ok = ThreadHookRegistry::RemoveCallWndProcRetHook(); });
    return ok;
}

void ExpectOnly_(pltest::Here here, const std::vector<CallbackRecord>& records, int tag, const UiThread& ui) {
    PL_TRACE_HERE(here);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].tag, tag);
    EXPECT_EQ(records[0].window, ui.Window());
    EXPECT_EQ(records[0].thread, ui.ThreadId());
}
#define ExpectOnly(...) ExpectOnly_(PL_HERE, __VA_ARGS__)

TEST(ThreadHookRegistryReturns, EachThreadsCallbackKeepsItsOwnData) {
    UiThread a(60, 300, 200, 150), b(300, 300, 200, 150);
    ASSERT_TRUE(a.Started() && b.Started());
    CallbackLog log;
    CallbackOwner ownerA{&log, 1}, ownerB{&log, 2};
    ASSERT_TRUE(InstallReturnsOn(a, ownerA));
    ASSERT_TRUE(InstallReturnsOn(b, ownerB));  // a later installer on another thread changes nothing for a

    SendMessageW(a.Window(), kProbeMessage, 0, 0);
    ExpectOnly(log.Of(kProbeMessage), 1, a);
    log.Clear();
    SendMessageW(b.Window(), kProbeMessage, 0, 0);
    ExpectOnly(log.Of(kProbeMessage), 2, b);

    EXPECT_TRUE(RemoveReturnsOn(a));
    log.Clear();
    SendMessageW(a.Window(), kProbeMessage, 0, 0);
    SendMessageW(b.Window(), kProbeMessage, 0, 0);
    ExpectOnly(log.Of(kProbeMessage), 2, b);  // b's hook outlives a's
    EXPECT_TRUE(RemoveReturnsOn(b));
}

TEST(ThreadHookRegistryReturns, SecondInstallOnAThreadIsRefusedAndTheFirstStays) {
    UiThread a(60, 300, 200, 150);
    ASSERT_TRUE(a.Started());
    CallbackLog log;
    CallbackOwner first{&log, 1}, second{&log, 2};
    ASSERT_TRUE(InstallReturnsOn(a, first));
    EXPECT_FALSE(InstallReturnsOn(a, second));

    SendMessageW(a.Window(), kProbeMessage, 0, 0);
    ExpectOnly(log.Of(kProbeMessage), 1, a);

    EXPECT_TRUE(RemoveReturnsOn(a));
    EXPECT_TRUE(RemoveReturnsOn(a));  // nothing left to remove
    log.Clear();
    SendMessageW(a.Window(), kProbeMessage, 0, 0);
    EXPECT_TRUE(log.Of(kProbeMessage).empty());
    ASSERT_TRUE(InstallReturnsOn(a, second));  // free again after the removal
    SendMessageW(a.Window(), kProbeMessage, 0, 0);
    ExpectOnly(log.Of(kProbeMessage), 2, a);
    EXPECT_TRUE(RemoveReturnsOn(a));
}

// The tags that saw the message, in call order.
std::vector<int> TagsOf(const std::vector<CallbackRecord>& records) {
    std::vector<int> tags;
    for (const CallbackRecord& r : records) tags.push_back(r.tag);
    return tags;
}

HHOOK HookThreadFrom(UiThread& owner, const UiThread& target, CallbackOwner& data) {
    HHOOK hook = nullptr;
    owner.Run([&] { hook = ThreadHookRegistry::InstallCallWndProcRetHookForThread(target.ThreadId(), RecordReturn, &data); });
    return hook;
}
bool UnhookThreadFrom(UiThread& owner, HHOOK hook) {
    bool ok = false;
    owner.Run([&] { ok = ThreadHookRegistry::RemoveCallWndProcRetHookForThread(hook); });
    return ok;
}

TEST(ThreadHookRegistryReturns, HookForAnotherThreadServesThatThreadUntilUnhooked) {
    UiThread own(60, 300, 200, 150), target(300, 300, 200, 150);
    ASSERT_TRUE(own.Started() && target.Started());
    CallbackLog log;
    CallbackOwner ownOwner{&log, 1}, crossOwner{&log, 2};
    ASSERT_TRUE(InstallReturnsOn(own, ownOwner));
    const HHOOK cross = HookThreadFrom(own, target, crossOwner);
    ASSERT_NE(cross, nullptr);

    SendMessageW(target.Window(), kProbeMessage, 0, 0);
    ExpectOnly(log.Of(kProbeMessage), 2, target);  // runs on the target thread with its own data
    log.Clear();
    SendMessageW(own.Window(), kProbeMessage, 0, 0);
    ExpectOnly(log.Of(kProbeMessage), 1, own);

    // The thread that installed it can still take and drop a hook of its own; the cross hook is the
    // caller's to remove.
    EXPECT_TRUE(UnhookThreadFrom(own, cross));
    log.Clear();
    SendMessageW(target.Window(), kProbeMessage, 0, 0);
    EXPECT_TRUE(log.Of(kProbeMessage).empty());
    SendMessageW(own.Window(), kProbeMessage, 0, 0);
    ExpectOnly(log.Of(kProbeMessage), 1, own);
    EXPECT_TRUE(RemoveReturnsOn(own));
    EXPECT_TRUE(ThreadHookRegistry::RemoveCallWndProcRetHookForThread(cross));  // already removed
    EXPECT_FALSE(ThreadHookRegistry::RemoveCallWndProcRetHookForThread(nullptr));

    // Thread 0 would make a global hook: refused.
    EXPECT_EQ(ThreadHookRegistry::InstallCallWndProcRetHookForThread(0, RecordReturn, &crossOwner), nullptr);
}

TEST(ThreadHookRegistryReturns, TwoOwnersOfHooksOnOneThreadEachKeepTheirOwnCallback) {
    UiThread first(60, 300, 200, 150), second(300, 300, 200, 150), target(540, 300, 200, 150);
    ASSERT_TRUE(first.Started() && second.Started() && target.Started());
    CallbackLog log;
    CallbackOwner firstOwner{&log, 1}, secondOwner{&log, 2};
    const HHOOK firstHook = HookThreadFrom(first, target, firstOwner);
    const HHOOK secondHook = HookThreadFrom(second, target, secondOwner);
    ASSERT_NE(firstHook, nullptr);
    ASSERT_NE(secondHook, nullptr);
    EXPECT_NE(firstHook, secondHook);

    // Each owner's callback sees each return once, with its own data, on the target thread.
    SendMessageW(target.Window(), kProbeMessage, 0, 0);
    std::vector<CallbackRecord> seen = log.Of(kProbeMessage);
    EXPECT_EQ(TagsOf(seen), (std::vector<int>{1, 2}));
    for (const CallbackRecord& r : seen) {
        EXPECT_EQ(r.window, target.Window());
        EXPECT_EQ(r.thread, target.ThreadId());
    }

    // The second owner leaves (and may free its data): the first keeps its own callback.
    EXPECT_TRUE(UnhookThreadFrom(second, secondHook));
    log.Clear();
    SendMessageW(target.Window(), kProbeMessage, 0, 0);
    EXPECT_EQ(TagsOf(log.Of(kProbeMessage)), (std::vector<int>{1}));

    EXPECT_TRUE(UnhookThreadFrom(first, firstHook));
    log.Clear();
    SendMessageW(target.Window(), kProbeMessage, 0, 0);
    EXPECT_TRUE(log.Of(kProbeMessage).empty());
}

// An owner whose callback removes hooks while it runs on the hooked thread.
struct RemovingOwner {
    CallbackOwner record;
    std::vector<HHOOK> toRemove;  // at its first return of the probe message
    std::vector<bool> results;
};

void RecordAndRemove(void* userData, const CWPRETSTRUCT& info) {
    auto* owner = static_cast<RemovingOwner*>(userData);
    RecordReturn(&owner->record, info);
    if (info.message != kProbeMessage || !owner->results.empty()) return;
    for (HHOOK hook : owner->toRemove) {
        owner->results.push_back(ThreadHookRegistry::RemoveCallWndProcRetHookForThread(hook));
    }
}

TEST(ThreadHookRegistryReturns, CallbackOnTheHookedThreadMayRemoveHooksWhileTheyRun) {
    UiThread owners(60, 300, 200, 150), target(300, 300, 200, 150);
    ASSERT_TRUE(owners.Started() && target.Started());
    CallbackLog log;
    RemovingOwner remover{{&log, 1}, {}, {}};
    CallbackOwner later{&log, 2}, last{&log, 3};
    const HHOOK removerHook = [&] {
        HHOOK hook = nullptr;
        owners.Run([&] {
            hook = ThreadHookRegistry::InstallCallWndProcRetHookForThread(target.ThreadId(), RecordAndRemove, &remover);
        });
        return hook;
    }();
    const HHOOK laterHook = HookThreadFrom(owners, target, later);
    const HHOOK lastHook = HookThreadFrom(owners, target, last);
    ASSERT_TRUE(removerHook && laterHook && lastHook);
    // The first callback removes itself and the one after it: neither waits for its own thread, and the
    // one after it is not called any more, not even for this return.
    remover.toRemove = {removerHook, laterHook};

    SendMessageW(target.Window(), kProbeMessage, 0, 0);
    EXPECT_EQ(TagsOf(log.Of(kProbeMessage)), (std::vector<int>{1, 3}));
    EXPECT_EQ(remover.results, (std::vector<bool>{true, true}));
    log.Clear();
    SendMessageW(target.Window(), kProbeMessage, 0, 0);
    EXPECT_EQ(TagsOf(log.Of(kProbeMessage)), (std::vector<int>{3}));
    EXPECT_TRUE(UnhookThreadFrom(owners, lastHook));
}

// A callback that holds the hooked thread at its first probe until it is released.
struct HoldingOwner {
    HANDLE entered;
    HANDLE release;
    LONG volatile finished;
};

void HoldAtProbe(void* userData, const CWPRETSTRUCT& info) {
    auto* owner = static_cast<HoldingOwner*>(userData);
    if (info.message != kProbeMessage || owner->finished) return;
    SetEvent(owner->entered);
    WaitForSingleObject(owner->release, 10000);
    InterlockedExchange(&owner->finished, 1);
}

struct BackgroundRemoval {
    HHOOK hook;
    HoldingOwner* owner;
    HANDLE done;
    bool result;
    LONG finishedWhenReturned;
};

DWORD WINAPI RemoveInBackground(void* param) {
    auto* removal = static_cast<BackgroundRemoval*>(param);
    removal->result = ThreadHookRegistry::RemoveCallWndProcRetHookForThread(removal->hook);
    removal->finishedWhenReturned = removal->owner->finished;
    SetEvent(removal->done);
    return 0;
}

TEST(ThreadHookRegistryReturns, RemovalWaitsForTheCallbackUnderWayOnTheHookedThread) {
    UiThread owner(60, 300, 200, 150), target(300, 300, 200, 150);
    ASSERT_TRUE(owner.Started() && target.Started());
    HoldingOwner data{CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr), 0};
    HHOOK hook = nullptr;
    owner.Run([&] { hook = ThreadHookRegistry::InstallCallWndProcRetHookForThread(target.ThreadId(), HoldAtProbe, &data); });
    ASSERT_NE(hook, nullptr);

    ASSERT_TRUE(SendNotifyMessageW(target.Window(), kProbeMessage, 0, 0));  // the target runs it, we go on
    ASSERT_EQ(WaitForSingleObject(data.entered, 10000), WAIT_OBJECT_0);
    BackgroundRemoval removal{hook, &data, CreateEventW(nullptr, TRUE, FALSE, nullptr), false, 0};
    HANDLE remover = CreateThread(nullptr, 0, RemoveInBackground, &removal, 0, nullptr);
    ASSERT_NE(remover, nullptr);
    // Nothing signals that the removal has reached its wait; it must still be waiting a while later.
    EXPECT_EQ(WaitForSingleObject(removal.done, 300), static_cast<DWORD>(WAIT_TIMEOUT));
    SetEvent(data.release);
    ASSERT_EQ(WaitForSingleObject(removal.done, 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(removal.result);
    EXPECT_EQ(removal.finishedWhenReturned, 1) << "the removal returned while its callback still ran";

    WaitForSingleObject(remover, 10000);
    CloseHandle(remover);
    CloseHandle(removal.done);
    CloseHandle(data.entered);
    CloseHandle(data.release);
}

bool MoveMouseTo(const UiThread& ui) {
    RECT r;
    GetWindowRect(ui.Window(), &r);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return SendInput(1, &input, sizeof(input)) == 1;
}

TEST(ThreadHookRegistryMouse, EachThreadsMouseCallbackSeesItsOwnWindowsWithItsOwnData) {
    UiThread a(60, 300, 200, 150), b(400, 300, 200, 150);
    ASSERT_TRUE(a.Started() && b.Started());
    ASSERT_TRUE(a.TakeForeground());
    CallbackLog log;
    CallbackOwner ownerA{&log, 1}, ownerB{&log, 2}, intruder{&log, 3};
    bool installed = false;
    a.Run([&] { installed = ThreadHookRegistry::InstallMouseHook(RecordMouse, &ownerA); });
    ASSERT_TRUE(installed);
    b.Run([&] { installed = ThreadHookRegistry::InstallMouseHook(RecordMouse, &ownerB); });
    ASSERT_TRUE(installed);
    a.Run([&] { installed = ThreadHookRegistry::InstallMouseHook(RecordMouse, &intruder); });
    EXPECT_FALSE(installed);  // the first callback of a stays in force

    for (UiThread* ui : {&a, &b}) {
        log.Clear();
        ui->ClearRecords();
        ASSERT_TRUE(MoveMouseTo(*ui));
        ASSERT_TRUE(ui->WaitForMouseMove(10000));
        // Each move is reported by the callback of the thread that owns the window, with its data.
        bool sawTarget = false;
        for (const CallbackRecord& r : log.Of(WM_MOUSEMOVE)) {
            const UiThread& owner = r.window == a.Window() ? a : b;
            EXPECT_EQ(r.window, owner.Window());
            EXPECT_EQ(r.tag, &owner == &a ? 1 : 2);
            EXPECT_EQ(r.thread, owner.ThreadId());
            sawTarget = sawTarget || r.window == ui->Window();
        }
        EXPECT_TRUE(sawTarget);
    }

    a.Run([&] { installed = ThreadHookRegistry::RemoveMouseHook(); });
    EXPECT_TRUE(installed);
    b.Run([&] { installed = ThreadHookRegistry::RemoveMouseHook(); });
    EXPECT_TRUE(installed);
}

}  // namespace
