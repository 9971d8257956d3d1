// SPDX-License-Identifier: MIT
#include "storage/Address.h"
#include "TestFiles.h"
#include "support/InAChildProcess.h"
#include "support/Workstation.h"

#include <gtest/gtest.h>

namespace Storage {
namespace {

Problem ProblemOfAddress(const CString& text, CStringView folder = u"\\home\\ana\\") {
    return ProblemOf([&] { ParseAddress(text, folder); });
}

MessageNumber NumberOfAddress(const CString& text, CStringView folder = u"\\home\\ana\\") {
    const auto error = ErrorOf([&] { ParseAddress(text, folder); });
    return error ? error->Messages().at(0).number : MessageNumber::Internal;
}

TEST(Address, AnAbsolutePathIsTakenAsItStands) {
    EXPECT_EQ(ParseAddress(u"sqlite:/srv/zeb/repository.db", u"").path,
              u"\\srv\\zeb\\repository.db");
    EXPECT_EQ(ParseAddress(u"sqlite:\\srv\\zeb\\Čvor 1.db", u"").path, u"\\srv\\zeb\\Čvor 1.db");
    EXPECT_EQ(ParseAddress(u"SQLite:/a%20b", u"").path, u"\\a%20b");
}

TEST(Address, ThreeSlashesMeanAnAbsolutePath) {
    EXPECT_EQ(ParseAddress(u"sqlite:///srv/r.db", u"").path, u"\\srv\\r.db");
}

TEST(Address, ARelativePathCountsFromTheCurrentFolder) {
    EXPECT_EQ(ParseAddress(u"sqlite:r.db", u"\\home\\ana\\").path, u"\\home\\ana\\r.db");
    EXPECT_EQ(ParseAddress(u"sqlite:../r.db", u"\\home\\ana\\").path, u"\\home\\ana\\..\\r.db");
    EXPECT_EQ(NumberOfAddress(u"sqlite:r.db", u""), MessageNumber::RelativeAddress);
}

TEST(Address, ItsTextReadsBackAsTheSameAddress) {
    const Address address = ParseAddress(u"sqlite:žaba.db", u"\\home\\ana\\");
    EXPECT_EQ(address.Text(), u"sqlite:/home/ana/žaba.db");
    EXPECT_EQ(ParseAddress(address.Text(), u"").path, address.path);
}

TEST(Address, AServersUriIsKeptAsItStands) {
    for (const CString text :
         {u"postgresql://server/zeb", u"postgres://ana@a,b:5433/zeb?target_session_attrs=primary",
          u"postgresql:///zeb?host=%2Frun%2Fpostgresql&sslmode=disable",
          u"postgresql://?service=zeb", u"postgresql:///zeb?options=-czebx.schema%3Dwater"}) {
        const Address address = ParseAddress(text, u"");
        EXPECT_TRUE(address.IsServer());
        EXPECT_EQ(address.server, text);
        EXPECT_EQ(address.Text(), text);
    }
}

TEST(Address, APasswordIsRefusedWhereverItStandsAndNotRepeated) {
    for (const CString text :
         {u"postgresql://ana:secret@server/zeb", u"PostgreSQL://ana:secret@server/zeb",
          u"postgresql://server/zeb?user=ana&password=secret",
          u"postgres:///zeb?sslpassword=secret", u"postgresql://server/zeb?pass%77ord=secret"}) {
        const auto error = ErrorOf([&] { ParseAddress(text, u""); });
        ASSERT_TRUE(error) << testing::PrintToString(text);
        EXPECT_EQ(error->Kind(), Problem::Configuration);
        for (const Message& message : error->Messages())
            for (const CString& value : message.values)
                EXPECT_EQ(value.find(u"secret"), CString::npos) << testing::PrintToString(value);
    }
}

TEST(Address, OfAnUnknownEngineItsNameAloneIsRepeated) {
    const auto error = ErrorOf([] { ParseAddress(u"mysql://ana:secret@server/zeb", u""); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Messages().at(0).number, MessageNumber::UnknownEngine);
    EXPECT_EQ(error->Messages().at(0).values, std::vector<CString>{u"mysql"});
}

TEST(Address, WhatIsNoAddressIsRefused) {
    for (const CString text :
         {u"", u"/srv/repository.db", u"repository.db", u"sqlite:", u"sqlite:/srv/",
          u"sqlite://server/repository.db", u"sqlite:~/repository.db", u"sqlite:/a\nb",
          u":/srv/repository.db", u"C:\\repository.db", u"sqlite", u"sql ite:/a"}) {
        EXPECT_EQ(ProblemOfAddress(text), Problem::Configuration) << testing::PrintToString(text);
        EXPECT_EQ(NumberOfAddress(text), MessageNumber::NotAnAddress)
            << testing::PrintToString(text);
    }
}

TEST(Address, TheDefaultIsInTheUsersDataFolder) {
    Workstation workstation;
    workstation.Set("XDG_DATA_HOME", "/home/ana/data");
    EXPECT_EQ(DefaultAddress().Text(), u"sqlite:/home/ana/data/StudioZEB/repository.db");
}

TEST(Address, AUserWithoutAHomeHasNoDefault) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can become a user whom nobody knows";
    Workstation workstation;
    workstation.Set("XDG_DATA_HOME", std::nullopt);
    workstation.Set("HOME", std::nullopt);
    EXPECT_TRUE(PassesInAChildProcess([] {
        constexpr uid_t kUnknownUser = 54321;
        ASSERT_EQ(setuid(kUnknownUser), 0);
        EXPECT_EQ(ProblemOf([] { DefaultAddress(); }), Problem::Configuration);
    }));
}

} // namespace
} // namespace Storage
