/*
 * Drives the place search page with a fake search client and checks what the passenger sees, what
 * is asked of the client and what ends up in the list of chosen places. The fixture builds a page,
 * pushes it and keeps it in a member that the helpers read, so a test opens a page before it types
 * or reads rows. Typed text reaches the fake client as a keyword search, which stays pending until
 * the test answers or fails it. A tapped row or stored address then goes into the page's place
 * list, and the page either pops or moves on to the confirmation screen.
 */
#include "src/ride/InfoConfirmationViewController.h"
#include "src/ride/NowtakeataxiViewController.h"
#include "tests/ride/BookingFixture.h"

namespace {

// Records the name of every start place handed over through the delegate, so a test can tell both
// whether the page reported a start and how often.
struct StartListener : NowtakeataxiViewControllerDelegate {
    std::vector<std::string> starts;
    void senBeginWhenPop(const std::shared_ptr<MapModel>& start) override {
        starts.push_back(start->mName);
    }
};

class PlaceSearchTest : public BookingFixture {
  protected:
    // Sets the fields before the push, so the page already has them when its view comes up. The
    // places all get the same coordinates, so tests tell them apart by name. The carType of 1 is
    // what the confirmation screen is later expected to receive.
    std::shared_ptr<NowtakeataxiViewController> open(int carAddressType, bool shoulPop,
                                                     std::vector<std::string> places = {}) {
        page = std::make_shared<NowtakeataxiViewController>();
        page->carAddressType = carAddressType;
        page->shoulPop = shoulPop;
        page->carType = 1;
        page->delegate = listener;
        for (const auto& name : places) page->headerArray->push_back(place(name, 30.58f, 114.3f));
        push(page);
        return page;
    }
    std::shared_ptr<MapMananger> manager() const { return page->mapManager(); }
    // More than one client may be registered, so this picks the first that has received a keyword
    // search and falls back to the newest. A test that opens several pages has to clear the client
    // list between them if it reads the searches, or it may get an earlier page's client.
    std::shared_ptr<FakeMapSearchClient> client() const {
        for (const auto& c : searches->clients)
            if (!c->keywordSearches.empty()) return c;
        return searches->last();
    }
    // A failed ASSERT here leaves only this helper; the calling test runs on.
    void typeText(const std::string& text) { ASSERT_TRUE(test::type(page->searchTextField, text)); }
    std::vector<std::string> rows() const {
        std::vector<std::string> names;
        for (const auto& p : page->arrayShow()) names.push_back(p->mName);
        return names;
    }
    std::vector<std::string> list() const {
        std::vector<std::string> names;
        for (const auto& p : *page->headerArray) names.push_back(p->mName);
        return names;
    }

    std::shared_ptr<StartListener> listener = std::make_shared<StartListener>();
    std::shared_ptr<NowtakeataxiViewController> page;
};

TEST_F(PlaceSearchTest, TypingSearchesThePassengersCityAndTheListFollowsTheAnswers) {
    signInWithAddresses("", "", "");
    open(NowtakeataxiViewController::kChooseDestination, false, {"人民政府"});
    EXPECT_TRUE(page->table()->isHidden());
    EXPECT_FALSE(page->searchTextField->isEditing());
    EXPECT_EQ(page->searchTextField->placeholder(), "输入地址");

    typeText("青");
    auto c = client();
    ASSERT_EQ(c->keywordSearches.size(), 1u);
    EXPECT_EQ(c->keywordSearches[0]->keywords, "青");
    // The page has no city of its own in this test, so the search uses the signed-in passenger's.
    EXPECT_EQ(c->keywordSearches[0]->city, "江宁省");
    c->answer(c->keywordSearches[0], found({"青澜大厦", "青澜市火车站"}));
    EXPECT_FALSE(page->table()->isHidden());
    EXPECT_EQ(rows(), (std::vector<std::string>{"青澜大厦", "青澜市火车站"}));
    EXPECT_EQ(page->table()->numberOfRows(0), 2);

    // Deleting the whole text asks nothing and keeps the list.
    EXPECT_TRUE(page->searchTextField->deleteBackward());
    EXPECT_EQ(c->keywordSearches.size(), 1u);
    EXPECT_EQ(rows().size(), 2u);

    // A failed search keeps the rows; an empty answer empties the list, which stays shown.
    typeText("x");
    c->fail(c->keywordSearches.back(), "timeout");
    EXPECT_EQ(rows().size(), 2u);
    typeText("y");
    c->answer(c->keywordSearches.back(), found({}));
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(page->table()->isHidden());
    EXPECT_EQ(page->table()->numberOfRows(0), 0);
    EXPECT_TRUE(page->searchTextField->resignFirstResponder());
    EXPECT_TRUE(test::findByText(window, "搜索无结果"));
}

// The keyword search keeps its completions in the page's own map helper: they must not keep the
// page once it is popped, answered or not.
TEST_F(PlaceSearchTest, APoppedPageIsFreedAfterItsSearches) {
    // The first round pops the page after an answer, the second while the search is still pending.
    signInWithAddresses("", "", "");
    for (bool answered : {true, false}) {
        SCOPED_TRACE(answered);
        open(NowtakeataxiViewController::kChooseDestination, false, {"人民政府"});
        typeText("青");
        auto c = client();
        ASSERT_FALSE(c->keywordSearches.empty());
        if (answered) c->answer(c->keywordSearches.back(), found({"青澜大厦"}));
        // The weak pointer watches the page without owning it. The fixture's own reference has to
        // go as well, and time has to pass for the pop to finish, before expiry says anything. The
        // client stays alive in c during the check, so a completion that owned the page would show
        // up here.
        std::weak_ptr<NowtakeataxiViewController> gone = page;
        nav->popViewController(false);
        page.reset();
        advance(1);
        EXPECT_TRUE(gone.expired());
    }
}

TEST_F(PlaceSearchTest, AnAnswerForAnEarlierTextIsDropped) {
    signInWithAddresses("", "", "");
    open(NowtakeataxiViewController::kChooseDestination, false, {"人民政府"});
    typeText("青");
    typeText("澜");
    auto c = client();
    ASSERT_EQ(c->keywordSearches.size(), 2u);
    // Typing appends, so the second search carries both characters.
    EXPECT_EQ(c->keywordSearches[1]->keywords, "青澜");
    c->answer(c->keywordSearches[1], found({"青澜大厦"}));
    c->answer(c->keywordSearches[0], found({"青山公园", "青年路"}));  // slower, older
    EXPECT_EQ(rows(), (std::vector<std::string>{"青澜大厦"}));
    // An empty answer to the current text would clear the rows, so this shows that a late one is
    // dropped before it touches the list.
    c->answer(c->keywordSearches[0], found({}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"青澜大厦"}));
}

TEST_F(PlaceSearchTest, TheSearchCityIsTheOpenersElseThePassengers) {
    struct Case {
        std::optional<std::string> pageCity, passengerCity;
        std::string searched;
    };
    // The page's city wins over the passenger's, and with neither set the search goes out with an
    // empty city.
    for (const Case& c : std::vector<Case>{{"北川省", "江宁省", "北川省"},
                                           {std::nullopt, "江宁省", "江宁省"},
                                           {std::nullopt, std::nullopt, ""}}) {
        signIn();
        ZRLoginDefault::currentUser()->userLocation = c.passengerCity;
        page = std::make_shared<NowtakeataxiViewController>();
        page->userCity = c.pageCity;
        push(page);
        typeText("站");
        EXPECT_EQ(client()->keywordSearches.back()->city, c.searched) << c.searched;
        nav->popViewController(false);
        settle();
        // Without this, client() would return the previous round's client and its old city.
        searches->clients.clear();
    }
}

TEST_F(PlaceSearchTest, ScrollingTheListEndsEditing) {
    signInWithAddresses("", "", "");
    open(NowtakeataxiViewController::kChooseDestination, false, {"人民政府"});
    typeText("青");
    client()->answer(client()->keywordSearches[0],
                     found({"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一",
                            "十二", "十三"}));
    // Makes sure that editing was still on after the answer, so that the scroll is what ends it.
    ASSERT_TRUE(page->searchTextField->isEditing());
    test::scroll(page->table(), 0, 200);
    settle();
    EXPECT_FALSE(page->searchTextField->isEditing());
    EXPECT_FALSE(test::findByText(window, "搜索无结果"));
}

TEST_F(PlaceSearchTest, AChoiceGoesIntoTheOpenersListByTheRules) {
    struct Case {
        int type;
        bool shoulPop;
        std::vector<std::string> before, after;
        bool told;
    };
    const int start = NowtakeataxiViewController::kChooseStart;
    const int end = NowtakeataxiViewController::kChooseDestination;
    // A start takes the first place and leaves a destination behind it alone. A destination takes
    // the second place and cuts off whatever follows: three entries with "多余" last become two. The
    // listener is told only when the chosen start is the sole entry; with "终点" already in the list
    // it hears nothing.
    for (const Case& c : std::vector<Case>{
             {start, true, {}, {"青澜大厦"}, true},
             {start, true, {"旧起点"}, {"青澜大厦"}, true},
             {start, true, {"旧起点", "终点"}, {"青澜大厦", "终点"}, false},
             {end, true, {"起点", "旧终点"}, {"起点", "青澜大厦"}, false},
             {end, true, {"起点"}, {"起点", "青澜大厦"}, false},
             {end, false, {"起点"}, {"起点", "青澜大厦"}, false},
             {end, false, {"起点", "旧终点", "多余"}, {"起点", "青澜大厦"}, false},
         }) {
        listener->starts.clear();
        signInWithAddresses("", "", "");
        open(c.type, c.shoulPop, c.before);
        typeText("青");
        client()->answer(client()->keywordSearches.back(), found({"青澜大厦"}));
        ASSERT_TRUE(test::select(page->table(), 0));
        advance(1);
        EXPECT_EQ(list(), c.after) << c.before.size() << " " << c.type;
        EXPECT_EQ(listener->starts.size(), c.told ? 1u : 0u) << c.before.size() << " " << c.type;
        if (c.shoulPop) {
            EXPECT_EQ(nav->topViewController(), root);
        } else {
            auto confirmation =
                std::dynamic_pointer_cast<InfoConfirmationViewController>(nav->topViewController());
            ASSERT_TRUE(confirmation);
            // Compares the pointers, not the contents: both pages must work on one list, so that a
            // change on one is seen by the other.
            EXPECT_EQ(confirmation->headerArray, page->headerArray) << "the opener's own list";
            EXPECT_EQ(confirmation->carType, 1);
            nav->popViewController(false);
            settle();
            EXPECT_EQ(nav->topViewController(), page) << "back returns to the search";
        }
        // Takes this round's screens and clients away, so the next case cannot read an old search
        // through client().
        window->setRootViewController(nullptr);
        nav.reset();
        searches->clients.clear();
    }
}

TEST_F(PlaceSearchTest, AStoredAddressIsUsedOnlyWhenSet) {
    signInWithAddresses("72830", "", "青澜市火车站");
    open(NowtakeataxiViewController::kChooseDestination, true, {"起点"});
    auto bar = page->addressSelectView();
    for (int unset : {0, 1}) {
        ASSERT_TRUE(test::tap(bar->addressButton(unset)));
        EXPECT_EQ(alertText(), "提示/该地点尚未设置") << unset;
        // The alert has to be gone before the next button is tapped, because the following check
        // expects exactly one.
        onlyAlert()->dismissWithClickedButtonIndex(0, false);
        EXPECT_EQ(list(), (std::vector<std::string>{"起点"}));
    }
    ASSERT_TRUE(test::tap(bar->addressButton(2)));
    advance(1);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    // The stored address follows the same rule as a tapped row: as a destination it goes in second
    // place, and with shoulPop set the page returns to the root.
    ASSERT_EQ(list(), (std::vector<std::string>{"起点", "青澜市火车站"}));
    EXPECT_FLOAT_EQ(page->headerArray->back()->mLatitude, 30.5903f);
    EXPECT_EQ(nav->topViewController(), root);
}

}  // namespace
