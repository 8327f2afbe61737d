/*
 * Checks the event bus, which maps a name to a list of listeners that must share one signature.
 * Tests register lambdas, member functions or a component, trigger the name and compare what was
 * recorded. Errors are treated differently by side: adding or removing with the wrong signature
 * throws to the caller, while a bad trigger or a failing listener is only logged, so the code that
 * raises an event is not interrupted. The bus is shared by the whole process, so it is emptied
 * around each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"

using namespace outbreak;

namespace {

class Bus : public ::testing::Test {
 protected:
  // Cleared before as well as after, so listeners left by other tests in the same process cannot
  // be called here.
  void SetUp() override { bus.Clear(); }
  void TearDown() override { bus.Clear(); }
  EventManager& bus = Events();
};

// Writes each call down as text with its argument, so one list shows which handler ran, in what
// order and with what value. The four signatures differ on purpose, for the mismatch tests.
struct Listener {
  std::vector<std::string> got;
  void OnMoney(int v) { got.push_back("money " + std::to_string(v)); }
  void OnSensitivity(float v) { got.push_back("sens " + std::to_string(v)); }
  void OnTickets() { got.push_back("tickets"); }
  void OnMap(const std::string& m) { got.push_back("map " + m); }
};

// A listener that lives on a scene object and follows the usual pairing.
struct Counter : eng::Component {
  int calls = 0;
  // Set to false to leave the registration behind when the component is destroyed.
  bool removeOnDisable = true;
  void OnEnable() override { Events().AddEventListener("ON_TICKETS_CHANGED", this, &Counter::OnTickets); }
  void OnDisable() override {
    if (removeOnDisable) Events().RemoveEventListener("ON_TICKETS_CHANGED", this, &Counter::OnTickets);
  }
  void OnTickets() { ++calls; }
};

}  // namespace

// Compares addresses: the dispatcher and the Events() shortcut must lead to the same object, or
// listeners added through one would miss events raised through the other.
TEST_F(Bus, DispatcherHandsOutOneBus) {
  EventManager& m = EventDispatcher::GetInstance().GetEventManagerInstance();
  EXPECT_TRUE(EventDispatcher::GetInstance().isInitEventManager());
  EXPECT_EQ(&m, &EventDispatcher::GetInstance().GetEventManagerInstance());
  EXPECT_EQ(&m, &Events());
}

// Covers zero to four arguments. Each handler turns its arguments into text, so a lost or swapped
// value shows up in the final comparison, which also fixes the order of the calls.
TEST_F(Bus, EveryTypedFormDeliversItsArguments) {
  std::vector<std::string> got;
  eng::World w;
  eng::Transform* source = w.CreateObject("Source")->transform();
  bus.AddEventListener("none", [&] { got.push_back("none"); });
  bus.AddEventListener("int", [&](int v) { got.push_back(std::to_string(v)); });
  bus.AddEventListener("float", [&](float v) { got.push_back(std::to_string(v)); });
  bus.AddEventListener("bool", [&](bool v) { got.push_back(v ? "yes" : "no"); });
  bus.AddEventListener("string", [&](const std::string& v) { got.push_back(v); });
  bus.AddEventListener("damage",
                       [&](eng::Transform* t, bool b) { got.push_back(t->gameObject()->name + (b ? "+" : "-")); });
  bus.AddEventListener("three", [&](int a, float b, std::string c) { got.push_back(std::to_string(a + int(b)) + c); });
  bus.AddEventListener("four",
                       [&](int a, int b, int c, bool d) { got.push_back(std::to_string(a + b + c) + (d ? "!" : "")); });

  bus.TriggerEvent("none");
  bus.TriggerEvent("int", -3);
  bus.TriggerEvent("float", 0.5f);
  bus.TriggerEvent("bool", false);
  bus.TriggerEvent("string", "level2");  // a literal travels as std::string
  bus.TriggerEvent("damage", source, true);
  // 1 + int(2.f) = 3 with "x" after it gives "3x".
  bus.TriggerEvent("three", 1, 2.f, std::string("x"));
  // 1 + 2 + 3 = 6, and the true flag adds the mark: "6!".
  bus.TriggerEvent("four", 1, 2, 3, true);
  EXPECT_EQ(got, (std::vector<std::string>{"none", "-3", "0.500000", "no", "level2", "Source+", "3x", "6!"}));
}

// The same object and method may be registered more than once, and every registration stands for
// one call. Removal takes away a single registration, so adds and removes have to be paired.
TEST_F(Bus, ListenersRunInRegistrationOrderAndMemberPairsAreRemovedOneAtATime) {
  Listener a, b;
  std::vector<std::string> order;
  bus.AddEventListener(EventStringEnum::OnMoneyNumChanged, &a, &Listener::OnMoney);
  bus.AddEventListener(EventStringEnum::OnMoneyNumChanged, [&](int) { order.push_back("lambda"); });
  bus.AddEventListener(EventStringEnum::OnMoneyNumChanged, &b, &Listener::OnMoney);
  bus.AddEventListener(EventStringEnum::OnMoneyNumChanged, &a, &Listener::OnMoney);  // twice: called twice
  // The literal is the text behind the constant, so both spellings reach the same list.
  bus.TriggerEvent("ON_MONEYNUM_CHANGED", 100);
  EXPECT_EQ(a.got, (std::vector<std::string>{"money 100", "money 100"}));
  EXPECT_EQ(b.got, std::vector<std::string>{"money 100"});
  EXPECT_EQ(order.size(), 1u);

  // One of a's two registrations goes. The next trigger adds one entry to the two it has, which
  // makes 3.
  bus.RemoveEventListener(EventStringEnum::OnMoneyNumChanged, &a, &Listener::OnMoney);
  bus.TriggerEvent("ON_MONEYNUM_CHANGED", 7);
  EXPECT_EQ(a.got.back(), "money 7");
  EXPECT_EQ(a.got.size(), 3u);  // one registration of a is left
  bus.RemoveEventListener(EventStringEnum::OnMoneyNumChanged, &a, &Listener::OnMoney);
  bus.RemoveEventListener(EventStringEnum::OnMoneyNumChanged, &a, &Listener::OnMoney);  // nothing left: no-op
  bus.TriggerEvent("ON_MONEYNUM_CHANGED", 8);
  EXPECT_EQ(a.got.size(), 3u);
  EXPECT_EQ(b.got.back(), "money 8");
  // The lambda and b are left: removing a's entries did not touch its neighbours.
  EXPECT_EQ(bus.ListenerCount("ON_MONEYNUM_CHANGED"), 2);
}

// A lambda has no object and method to be found by, so the id returned on adding is the way to
// remove it. The id counts only together with its event name.
TEST_F(Bus, RemovalByIdAndNamesThatStayRegistered) {
  int calls = 0;
  ListenerId id = bus.AddEventListener("ON_TICKETS_CHANGED", [&] { ++calls; });
  bus.RemoveEventListener("ON_VOLUME_CHANGED", id);  // other name: no-op
  // An id that was not handed out is ignored, and the real listener still answers the trigger
  // below.
  bus.RemoveEventListener("ON_TICKETS_CHANGED", id + 1000);
  bus.TriggerEvent("ON_TICKETS_CHANGED");
  EXPECT_EQ(calls, 1);

  bus.RemoveEventListener("ON_TICKETS_CHANGED", id);
  bus.TriggerEvent("ON_TICKETS_CHANGED");
  // Raising a name nobody has registered is allowed, and it does not create the name either.
  bus.TriggerEvent("never registered", 5);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(bus.IsContainsEvent("ON_TICKETS_CHANGED"));  // the name outlives its listeners
  EXPECT_FALSE(bus.IsContainsEvent("never registered"));

  bus.Clear();
  EXPECT_FALSE(bus.IsContainsEvent("ON_TICKETS_CHANGED"));
}

// The first listener under a name sets its signature, and later adds and removes have to match it.
// The full message is compared, so spacing and wording are part of what callers can rely on.
TEST_F(Bus, MismatchedAddOrRemoveIsRaisedWithTheBusMessage) {
  Listener l;
  bus.AddEventListener("ON_SENSITIVITY_VALUE_CHANGED_EVENT", &l, &Listener::OnSensitivity);
  try {
    bus.AddEventListener("ON_SENSITIVITY_VALUE_CHANGED_EVENT", &l, &Listener::OnMoney);
    FAIL() << "no error raised";
  } catch (const EventSignatureError& e) {
    EXPECT_STREQ(e.what(),
                 "trying to add incorrect eventCode Is ON_SENSITIVITY_VALUE_CHANGED_EVENT  need Listener eventCode Is "
                 "void(float) , given listener eventCode Is void(int).");
  }
  try {
    // The handler takes a const std::string reference, which the message shows simply as string.
    bus.RemoveEventListener("ON_SENSITIVITY_VALUE_CHANGED_EVENT", &l, &Listener::OnMap);
    FAIL() << "no error raised";
  } catch (const EventSignatureError& e) {
    EXPECT_STREQ(
        e.what(),
        "trying to remove incorrect eventCode Is ON_SENSITIVITY_VALUE_CHANGED_EVENT  need Listener eventCode Is "
        "void(float) , given listener eventCode Is void(string).");
  }
  // The failed calls changed nothing.
  EXPECT_EQ(bus.ListenerCount("ON_SENSITIVITY_VALUE_CHANGED_EVENT"), 1);
  // The original listener still works after both errors, so the check comes before any change to
  // the list.
  bus.TriggerEvent("ON_SENSITIVITY_VALUE_CHANGED_EVENT", 0.25f);
  EXPECT_EQ(l.got, std::vector<std::string>{"sens 0.250000"});

  // Once empty, a name takes whatever signature comes next.
  bus.RemoveEventListener("ON_SENSITIVITY_VALUE_CHANGED_EVENT", &l, &Listener::OnSensitivity);
  // A handler without arguments is accepted under a name that used to carry a float, because the
  // signature went with its last listener.
  EXPECT_NO_THROW(bus.AddEventListener("ON_SENSITIVITY_VALUE_CHANGED_EVENT", &l, &Listener::OnTickets));
  EXPECT_NO_THROW(bus.RemoveEventListener("unknown", &l, &Listener::OnMap));
}

// A wrong trigger does not throw, unlike a wrong add: it logs one error and skips the whole list.
// Types must match exactly, so a float is not turned into an int for a listener that wants one.
TEST_F(Bus, TriggerWithWrongArgumentsLogsTheBusMessageAndCallsNobody) {
  eng::World w;
  int calls = 0;
  bus.AddEventListener("one", [&](int) { ++calls; });
  bus.AddEventListener("one", [&](int) { ++calls; });
  bus.AddEventListener("two", [&](eng::Transform*, bool) { ++calls; });
  bus.AddEventListener("three", [&](int, int, int) { ++calls; });
  struct Row {
    // The call is wrapped so that the table can hold triggers with different argument types.
    std::function<void()> trigger;
    const char* text;
  };
  const std::vector<Row> rows = {
      {[&] { bus.TriggerEvent("one", 1.5f); },
       "triggerEvnet one error : eventCode of parameters are not match. Needed type void(int), given p1 type float."},
      {[&] { bus.TriggerEvent("one"); }, "triggerEvnet one error : eventCode of parameters are not match."},
      {[&] { bus.TriggerEvent("two", 3, true); },
       "triggerEvnet two error : eventCode of parameters are not match. Needed typevoid(Transform*, bool), given p1 p2 "
       "type [int], [typebool]."},
      {[&] { bus.TriggerEvent("three", 1, 2, 3.0); },
       "triggerEvnet three error : eventCode of parameters are not match. Needed typevoid(int, int, int), given p1 p2 "
       "p3 type [int], [typeint],[4]."},
  };
  for (const Row& r : rows) {
    // A new capture for each row, so the count of one line belongs to this trigger alone.
    eng::LogCapture cap;
    EXPECT_NO_THROW(r.trigger());
    ASSERT_EQ(cap.lines().size(), 1u) << r.text;  // once per trigger, not once per listener
    EXPECT_EQ(cap.lines()[0].level, eng::LogLevel::Error);
    EXPECT_EQ(cap.lines()[0].text, r.text);
  }
  EXPECT_EQ(calls, 0);
  // A bare nullptr would be deduced as its own type and not match Transform*, so the types are
  // spelled out.
  bus.TriggerEvent<eng::Transform*, bool>("two", nullptr, false);  // naming the types converts
  EXPECT_EQ(calls, 1);
}

// The failing listener sits between two good ones: 1 shows that the order held up to it, and 3
// that the loop went on after the exception was caught and logged.
TEST_F(Bus, AThrowingListenerIsLoggedAndTheOthersStillRun) {
  std::vector<int> ran;
  bus.AddEventListener("ON_MONEYNUM_CHANGED", [&](int) { ran.push_back(1); });
  bus.AddEventListener("ON_MONEYNUM_CHANGED", [&](int) -> void { throw std::runtime_error("coin counter lost"); });
  bus.AddEventListener("ON_MONEYNUM_CHANGED", [&](int) { ran.push_back(3); });
  eng::LogCapture cap;
  EXPECT_NO_THROW(bus.TriggerEvent("ON_MONEYNUM_CHANGED", 0));
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "coin counter lost"));
}

// A handler may change the list it is being called from. Removal takes effect at once, even for a
// listener still waiting its turn, while an addition waits for the next trigger.
TEST_F(Bus, ChangesDuringATriggerApplyToLaterOnes) {
  Listener late;
  int first = 0, added = 0;
  ListenerId addedId = 0;
  bus.AddEventListener("ON_MUSIC_CHANGED", [&] {
    ++first;
    // A window closing on the event unregisters another listener and registers a new one.
    bus.RemoveEventListener("ON_MUSIC_CHANGED", &late, &Listener::OnTickets);
    // Zero means nothing was added yet. This handler runs on both triggers, and without the test
    // it would register a second copy.
    if (!addedId) addedId = bus.AddEventListener("ON_MUSIC_CHANGED", [&] { ++added; });
  });
  bus.AddEventListener("ON_MUSIC_CHANGED", &late, &Listener::OnTickets);
  bus.TriggerEvent("ON_MUSIC_CHANGED");
  EXPECT_EQ(first, 1);
  EXPECT_TRUE(late.got.empty());  // removed before its turn
  EXPECT_EQ(added, 0);            // joined after the list was taken
  // The removal inside the handler finds nothing this time and does no harm, and the listener
  // added in the first round gets its first call.
  bus.TriggerEvent("ON_MUSIC_CHANGED");
  EXPECT_EQ(added, 1);
}

// Enabling registers and disabling removes, so an inactive object hears nothing and switching it
// back on leaves one registration, not two.
TEST_F(Bus, ComponentListenerFollowsEnableDisableAndADestroyedOneIsDropped) {
  eng::World w;
  auto* c = w.CreateObject("Counter")->AddComponent<Counter>();
  bus.TriggerEvent("ON_TICKETS_CHANGED");
  EXPECT_EQ(c->calls, 1);
  c->gameObject()->SetActive(false);
  bus.TriggerEvent("ON_TICKETS_CHANGED");
  EXPECT_EQ(c->calls, 1);
  c->gameObject()->SetActive(true);
  bus.TriggerEvent("ON_TICKETS_CHANGED");
  EXPECT_EQ(c->calls, 2);
  EXPECT_EQ(bus.ListenerCount("ON_TICKETS_CHANGED"), 1);

  // Destroyed without removing itself: never called again, and the bus forgets it.
  c->removeOnDisable = false;
  // With removal turned off, the bus still holds an entry for an object that no longer exists.
  w.DestroyImmediate(c->gameObject());
  // Starts after the destruction, so the warning it finds was written by the trigger, which is
  // where the dead entry is noticed and dropped.
  eng::LogCapture cap;
  bus.TriggerEvent("ON_TICKETS_CHANGED");
  EXPECT_EQ(bus.ListenerCount("ON_TICKETS_CHANGED"), 0);
  EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "ON_TICKETS_CHANGED"));
}
