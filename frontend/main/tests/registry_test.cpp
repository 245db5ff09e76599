/*
 * Checks reading and writing of registry-style values kept in a settings file. StateTest supplies
 * a store and a data folder for each test; some tests put values straight into the store and read
 * them through GetRegValue, others write with SetRegValue and read back. Reads return text
 * whatever the stored type is, and "Not Found" stands for any value that cannot be given.
 */
#include "frontend/main/registry.hpp"

#include "frontend/main/tests/state_fixture.hpp"

namespace {

using festate_test::StateTest;
namespace fs = std::filesystem;
using EllReg::GetRegValue;
using EllReg::HKEY_CURRENT_USER;
using EllReg::HKEY_LOCAL_MACHINE;
using EllReg::SetRegValue;
using EllReg::TalvoKey;

class Registry : public StateTest {};

TEST_F(Registry, NothingStoredIsNotFoundAndCreatesNothing) {
    EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, TalvoKey, "filepath"), "Not Found");
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\x", ""), "Not Found");
    // Reading must not create the store's file or its folder.
    EXPECT_FALSE(fs::exists(store->file()));
    EXPECT_FALSE(fs::exists(fs::path(store->file()).parent_path()));
}

// Numbers are padded to three digits, so 7 reads as "007", and bytes become two hex digits each.
// Names match in any letter case. The limit is 2048 characters with the closing zero, so 2047 fit
// and 2048 do not.
TEST_F(Registry, ValuesByType) {
    store->setString(TalvoKey, "sz", "C:\\data");
    store->setDword(TalvoKey, "d7", 7);
    store->setDword(TalvoKey, "d1234", 1234);
    store->setBinary(TalvoKey, "bin", {0x01, 0xAB});
    store->setString(TalvoKey, "long", std::string(2048, 'x'));  // with its zero: too long
    store->setString(TalvoKey, "fits", std::string(2047, 'x'));
    struct Case {
        const char* name;
        std::string expected;
    } cases[] = {{"sz", "C:\\data"},   {"d7", "007"},      {"d1234", "1234"},
                 {"bin", "01AB"},      {"SZ", "C:\\data"}, {"missing", "Not Found"},
                 {"long", "Not Found"}};
    for (const auto& c : cases)
        EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, TalvoKey, c.name), c.expected) << c.name;
    // The closing zero is not part of the returned text.
    EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, TalvoKey, "sz").size(), 7u);
    EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, TalvoKey, "fits").size(), 2047u);
    // Another root has keys of its own.
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, TalvoKey, "sz"), "Not Found");
}

TEST_F(Registry, WritingCreatesTheStoreAndKey) {
    SetRegValue(HKEY_CURRENT_USER, TalvoKey, "filepath", EllReg::REG_SZ, data);
    EXPECT_TRUE(fs::exists(store->file()));
    EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, TalvoKey, "filepath"), data);
    // The type decides the stored form: the text "12" is kept as a number and so reads back
    // padded, while 12.0 written as text below reads "12".
    SetRegValue(HKEY_CURRENT_USER, TalvoKey, "datafileformat", EllReg::REG_DWORD, "12");
    EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, TalvoKey, "datafileformat"), "012");
    SetRegValue(HKEY_CURRENT_USER, TalvoKey, "datafiletype", EllReg::REG_SZ, 12.0);
    EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, TalvoKey, "datafiletype"), "12");
    SetRegValue(HKEY_CURRENT_USER, TalvoKey, "half", 7, 0.5);  // any other type is text
    EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, TalvoKey, "half"), "0.5");
}

TEST_F(Registry, OnlyTheCurrentUserIsWrittenAndFailuresAreSilent) {
    SetRegValue(HKEY_LOCAL_MACHINE, TalvoKey, "path", EllReg::REG_SZ, "x");
    EXPECT_FALSE(fs::exists(store->file()));
    // A store that cannot be written: nothing is reported.
    write("plain", "x");
    platform::SettingsStore blocked(data + "/plain/registry");
    EllReg::SetStore(&blocked);
    SetRegValue(HKEY_CURRENT_USER, TalvoKey, "filepath", EllReg::REG_SZ, "x");
    EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, TalvoKey, "filepath"), "Not Found");
    // The blocked store is local to this test, so the fixture's store is set again before it goes
    // out of scope.
    EllReg::SetStore(store.get());
}

}  // namespace
