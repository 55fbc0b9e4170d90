/*
 * Checks the plain data records: how a NumberValue reads numbers and texts, what a newly made
 * record holds, and how a driver entity turns into a dictionary and back. The recurring rule is
 * that a missing value stays distinct from zero or an empty text, and that a value keeps the form
 * it came in.
 */
#include <gtest/gtest.h>

#include "src/model/DriverHasSingleEntity.h"
#include "src/model/MapModel.h"
#include "src/model/NumberValue.h"
#include "src/model/RouteModel.h"
#include "src/model/VIPCarJiJiaEntity.h"
#include "src/model/ZRLoginEntity.h"

namespace {

using base::Json;

// Each row gives one value and its three readings. The integer reading drops the fraction toward
// zero, so -3.5 gives -3, while the text reading returns a text unchanged, so "100.50" keeps its
// last zero.
TEST(NumberValueTest, ReadsNumbersAndTexts) {
    struct Case {
        NumberValue value;
        double number;
        long long integer;
        std::string text;
    };
    // The two number readings parse a text separately. For "1e999" the double is out of range and
    // reads as 0, while the integer reading stops at the "e" and gives 1. "0x10" gives 0 because
    // reading stops at the "x".
    const Case cases[] = {
        {NumberValue(), 0, 0, ""},
        {NumberValue(25), 25, 25, "25"},
        {NumberValue(2.5), 2.5, 2, "2.5"},
        {NumberValue(Json("25")), 25, 25, "25"},
        {NumberValue(Json("100.50")), 100.5, 100, "100.50"},
        {NumberValue(Json("abc")), 0, 0, "abc"},
        {NumberValue(Json(true)), 1, 1, "1"},
        // Only a leading decimal number is read from a text, whatever the server sent.
        {NumberValue(Json(" -3.5元")), -3.5, -3, " -3.5元"},
        {NumberValue(Json("+2.25")), 2.25, 2, "+2.25"},
        {NumberValue(Json("0x10")), 0, 0, "0x10"},
        {NumberValue(Json("inf")), 0, 0, "inf"},
        {NumberValue(Json("nan")), 0, 0, "nan"},
        {NumberValue(Json("1e999")), 0, 1, "1e999"},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.value.doubleValue(), c.number) << c.value.json().dump();
        EXPECT_EQ(c.value.integerValue(), c.integer) << c.value.json().dump();
        EXPECT_EQ(c.value.text(), c.text) << c.value.json().dump();
    }
    // An absent value and a stored 0 both read as 0, so hasValue is the way to tell them apart.
    EXPECT_FALSE(NumberValue().hasValue());
    EXPECT_TRUE(NumberValue(0).hasValue());
}

TEST(RecordsTest, NewRecordsAreEmpty) {
    const ZRLoginEntity user;
    EXPECT_FALSE(user.userId.hasValue());
    EXPECT_FALSE(user.userName);
    EXPECT_FALSE(user.token);
    const RouteModel route;
    EXPECT_TRUE(route.rInstructionArray.empty());
    EXPECT_EQ(route.rAllDistance, 0);
    const MapModel place;
    EXPECT_EQ(place.mName, "");
    EXPECT_FLOAT_EQ(place.mLatitude, 0.f);
}

TEST(RecordsTest, RouteInstructionsKeepWhatIsAdded) {
    RouteModel route;
    route.rInstructionArray.push_back("向北行驶100米");
    route.rInstructionArray.push_back("右转");
    EXPECT_EQ(route.rInstructionArray.size(), 2u);
}

TEST(DriverHasSingleEntityTest, DictionaryRoundTripKeepsSixFieldsAndNoStatus) {
    DriverHasSingleEntity driver;
    driver.status = 3;
    driver.driverPhone = "139";
    driver.driverName = "王师傅";
    driver.driverCar = "京A12345";
    // The type is given as text and the rating as a number, and each must keep its form: the
    // dictionary below has "1" in quotes and 4 without.
    driver.driveriType = NumberValue(Json("1"));
    driver.driverHaoPin = 4;
    driver.driverOrderCount = 128;
    const auto dictionary = driver.transfromToDictionary();
    EXPECT_EQ(
        dictionary,
        Json::parse(
            R"({"phone":"139","name":"王师傅","license_plate":"京A12345","type":"1","haopin":4,"oc":128})"));
    const auto back = DriverHasSingleEntity::transfromToEntityWithDictionary(dictionary);
    EXPECT_EQ(back->driverPhone, driver.driverPhone);
    EXPECT_EQ(back->driverName, driver.driverName);
    EXPECT_EQ(back->driverCar, driver.driverCar);
    EXPECT_EQ(back->driveriType, driver.driveriType);
    EXPECT_EQ(back->driverHaoPin, driver.driverHaoPin);
    EXPECT_EQ(back->driverOrderCount, driver.driverOrderCount);
    // The status was set to 3 above but is not written to the dictionary, so the entity read back
    // has none.
    EXPECT_FALSE(back->status.hasValue());
}

TEST(DriverHasSingleEntityTest, MissingFieldsStayOutBothWays) {
    DriverHasSingleEntity driver;
    driver.driverName = "李师傅";
    EXPECT_EQ(driver.transfromToDictionary(), Json({{"name", "李师傅"}}));
    // Reading is wider than writing: a status in the dictionary is taken over, although
    // transfromToDictionary leaves it out.
    const auto fromPartial = DriverHasSingleEntity::transfromToEntityWithDictionary(
        Json{{"status", 4}, {"phone", "138"}});
    EXPECT_EQ(fromPartial->status.integerValue(), 4);
    EXPECT_EQ(fromPartial->driverPhone, "138");
    EXPECT_FALSE(fromPartial->driverName);
    EXPECT_FALSE(fromPartial->driverOrderCount.hasValue());
    // An array in place of an object still yields an entity, just one without values, so the
    // result can be used without a null check here.
    const auto fromNothing = DriverHasSingleEntity::transfromToEntityWithDictionary(Json::array());
    EXPECT_FALSE(fromNothing->driverPhone);
}

}  // namespace
