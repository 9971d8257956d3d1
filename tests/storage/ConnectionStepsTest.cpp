// SPDX-License-Identifier: MIT
// The test of a connection: what it tells, and that it changes nothing.
#include "EnglishMessages.h"
#include "RawDatabase.h"
#include "TestFiles.h"
#include "platform/os/File.h"
#include "platform/os/FreeName.h"
#include "storage/ConnectionTrial.h"
#include "storage/Engine.h"
#include "storage/sqlite/SqliteConnection.h"
#include "support/FailingCalls.h"
#include "support/InAChildProcess.h"
#include "support/OrdinaryUser.h"
#include "support/PageSeals.h"
#include "support/TestServer.h"
#include "support/Workstation.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sqlite3.h>

namespace fs = std::filesystem;

namespace Storage {
namespace {

using testing::_;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// A step as "worked: text", in UTF-8.
std::string Shown(const ConnectionStep& step) {
    const char* word = step.result == StepResult::Worked    ? "worked: "
                       : step.result == StepResult::Warning ? "warning: "
                                                            : "failed: ";
    return word + Platform::ToUtf8(step.text);
}

Address PlaceOf(CStringView text) {
    return text.empty() ? DefaultAddress() : ParseAddress(text, Platform::CurrentFolder());
}

class ConnectionSteps : public testing::Test {
protected:
    ConnectionSteps() { fs::permissions(folder.Native(), fs::perms(0755)); }

    std::vector<std::string> Test(const CString& address, bool create = false) {
        std::vector<std::string> shown;
        for (const ConnectionStep& step :
             TestConnection({address, create}, PlaceOf,
                            [this](const Message& message) { return TextOf(message, &messages); }))
            shown.push_back(Shown(step));
        return shown;
    }
    std::vector<std::string> TestPlace(bool create = false) { return Test(place.Text(), create); }

    void Create() {
        CreateRepository(place);
        Store(OpenRepository(place), Options()).AddFiles({MakeFile(u"a.dwg", "1")});
    }
    // As a copy that was taken of the file alone.
    void RemoveSideFiles() {
        fs::remove(native.string() + "-wal");
        fs::remove(native.string() + "-shm");
    }
    void Plant(const std::string& sql) {
        {
            RawDatabase raw(native.string());
            raw.Run(sql);
            raw.Run("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        SealPages(native.string());
    }
    void Write(const std::string& text) { std::ofstream(native, std::ios::binary) << text; }

    // Every file of the folder with its bytes, but for those of "-shm": memory that is shared.
    std::map<std::string, std::string> Everything() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder.Native())) {
            std::string bytes;
            if (entry.is_regular_file() && !entry.path().string().ends_with("-shm")) {
                std::ifstream file(entry.path(), std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(file), {});
            }
            files[entry.path().string()] = bytes;
        }
        return files;
    }
    static StoreOptions Options() {
        StoreOptions options;
        options.stamp = [] {
            return Stamp{u"2026-11-21T08:05:19Z", u"ana", u"station-1", u"test 1.2.3.4"};
        };
        return options;
    }

    Workstation workstation;
    TemporaryFolder folder;
    EnglishMessages messages;
    fs::path native = folder.Native() / "repository.db";
    Address place{folder.Path() + u"repository.db"};
    const std::string understood = "worked: The address is understood: sqlite:" + native.string();
    const std::string found = "worked: The file is there: " + native.string();
    const std::string opened =
        std::string("worked: It can be opened and is a repository; its tables have version 2 "
                    "(SQLite ") +
        sqlite3_libversion() + ").";
};

TEST_F(ConnectionSteps, AGoodRepositoryIsToldStepByStep) {
    Create();
    EXPECT_THAT(TestPlace(), ElementsAre(understood, found, opened,
                                         "worked: It is at revision 1. Files in it: 1.",
                                         "worked: You may read it and write to it."));
}

TEST_F(ConnectionSteps, ANewOneIsAtRevisionZero) {
    CreateRepository(place);
    EXPECT_EQ(TestPlace().at(3), "worked: It is at revision 0. Files in it: 0.");
}

TEST_F(ConnectionSteps, TheTestOfAGoodOneChangesNoByteAndMakesNoFile) {
    Create();
    for (const bool alone : {false, true}) {
        if (alone)
            RemoveSideFiles();
        const auto before = Everything();
        EXPECT_EQ(TestPlace().size(), 5u);
        EXPECT_EQ(TestPlace(true).size(), 5u);
        EXPECT_EQ(Everything(), before);
    }
}

TEST_F(ConnectionSteps, WhatALogHoldsIsCountedAndStaysThere) {
    Create();
    RemoveSideFiles();
    // A process that is killed leaves the log as it is.
    EXPECT_TRUE(PassesInAChildProcess([&] {
        Store store(OpenRepository(place), Options());
        store.AddFiles({MakeFile(u"b.dwg", "2")});
        std::_Exit(0);
    }));
    const auto before = Everything();
    ASSERT_FALSE(before.at(native.string() + "-wal").empty());
    EXPECT_EQ(TestPlace().at(3), "worked: It is at revision 2. Files in it: 2.");
    const auto after = Everything();
    EXPECT_EQ(after.at(native.string()), before.at(native.string()));
    EXPECT_EQ(after.at(native.string() + "-wal"), before.at(native.string() + "-wal"));
}

TEST_F(ConnectionSteps, SomebodyElsesConnectionDoesNotMindTheTest) {
    Create();
    const auto other = OpenRepository(place);
    other->BeginWrite();
    EXPECT_EQ(TestPlace().size(), 5u);
    other->Execute("DELETE FROM stored_file", {});
    other->Commit();
    EXPECT_EQ(TestPlace().at(3), "worked: It is at revision 1. Files in it: 0.");
    EXPECT_TRUE(other->IsAlive());
}

TEST_F(ConnectionSteps, TheEmptyAddressIsTheUsersOwnRepository) {
    const auto steps = Test(u"");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_THAT(steps[0], HasSubstr("data/StudioZEB/repository.db"));
    EXPECT_THAT(steps[1], HasSubstr("failed: There is no repository at "));
}

TEST_F(ConnectionSteps, AnAddressThatIsNoneStopsAtOnce) {
    EXPECT_THAT(Test(u"/srv/repository.db"),
                ElementsAre("failed: This is not the address of a repository. Use a file: zebx "
                            "connect sqlite:/folder/repository.db, or a server: zebx connect "
                            "postgresql://server/database."));
    EXPECT_EQ(Test(u"sqlite:").size(), 1u);
}

TEST_F(ConnectionSteps, AServersAddressWithAPasswordGoesNoFurtherAndIsNotRepeated) {
    const auto steps = Test(u"postgresql://ana:secret@server/zeb");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_THAT(steps[0],
                AllOf(StartsWith("failed: "), HasSubstr("~/.pgpass"), Not(HasSubstr("secret"))));
}

TEST_F(ConnectionSteps, AServerThatIsNotThereIsToldAfterItsAddress) {
    const auto steps = Test(u"postgresql://127.0.0.1:1/zeb");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0], "worked: The address is understood: postgresql://127.0.0.1:1/zeb");
    EXPECT_THAT(steps[1], StartsWith("failed: "));
}

TEST_F(ConnectionSteps, OlderTablesAreAWarning) {
    Create();
    Plant("UPDATE head SET schema_version = 1");
    const auto steps = TestPlace();
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_THAT(steps[4], AllOf(StartsWith("warning: "), HasSubstr("zebx repo upgrade")));
    EXPECT_EQ(steps[5], "worked: You may read it and write to it.");
}

class ServerConnectionSteps : public ConnectionSteps {
protected:
    void SetUp() override { ZEBX_NEEDS_SERVER(); }
    std::vector<std::string> TestAs(const std::string& user, bool create = false) {
        return Test(Platform::FromUtf8(schema.Uri(user)), create);
    }
    static std::string Reached(const std::string& user) {
        return "worked: The server answers: " + TestServer::Shared().Folder() +
               ", database gis. You are signed in as " + user + ".";
    }
    bool IsThere() const {
        return TestServer::Shared().Run("SELECT count(*) FROM pg_namespace WHERE nspname = '" +
                                        schema.Name() + "'") != "0";
    }
    TestSchema schema;
};

TEST_F(ServerConnectionSteps, AGoodRepositoryIsToldStepByStep) {
    CreateRepository(PlaceOf(Platform::FromUtf8(schema.Uri())));
    const auto steps = TestAs("keeper");
    ASSERT_EQ(steps.size(), 5u) << testing::PrintToString(steps);
    EXPECT_EQ(steps[0], "worked: The address is understood: " + schema.Uri());
    EXPECT_EQ(steps[1], Reached("keeper"));
    EXPECT_THAT(steps[2], HasSubstr("its tables have version 2 (PostgreSQL 1"));
    EXPECT_EQ(steps[3], "worked: It is at revision 0. Files in it: 0.");
    EXPECT_EQ(steps[4], "worked: You may read it and write to it.");
}

TEST_F(ServerConnectionSteps, WhoMayOnlyReadIsToldWhatToAskFor) {
    CreateRepository(PlaceOf(Platform::FromUtf8(schema.Uri())));
    const std::string user = schema.MakeUser("ana");
    EXPECT_THAT(
        TestAs(user),
        ElementsAre(_, Reached(user), AllOf(StartsWith("failed: "), HasSubstr("zebx repo grant"))));
    TestServer::Shared().Run("GRANT " + schema.Name() + "_reader TO " + user);
    EXPECT_THAT(TestAs(user).back(),
                AllOf(StartsWith("worked: "), HasSubstr("zebx repo grant " + user + " admin")));
}

TEST_F(ServerConnectionSteps, WhereThereIsNoneItSaysWhatWouldBeMadeAndMakesNothing) {
    EXPECT_THAT(TestAs("keeper"),
                ElementsAre(_, Reached("keeper"),
                            AllOf(StartsWith("failed: "), HasSubstr("zebx repo create"))));
    EXPECT_THAT(TestAs("keeper", true),
                ElementsAre(_, Reached("keeper"),
                            AllOf(StartsWith("worked: "), HasSubstr("OK makes an empty one"))));
    EXPECT_FALSE(IsThere());
}

TEST_F(ServerConnectionSteps, ADatabaseThatIsNotThereWouldNotBeMade) {
    const CString address = Platform::FromUtf8(TestServer::Shared().Uri("keeper", {}, "nowhere"));
    for (const bool create : {false, true})
        EXPECT_THAT(Test(address, create),
                    ElementsAre(_, AllOf(StartsWith("failed: "), HasSubstr("createdb"))));
}

TEST_F(ServerConnectionSteps, ALoginThatIsNotThereIsNotSignedIn) {
    EXPECT_THAT(TestAs("nobody", true),
                ElementsAre(_, AllOf(StartsWith("failed: "), HasSubstr("does not let you in"))));
}

TEST_F(ConnectionSteps, AMissingRepositoryIsNamedWithWhatToDo) {
    EXPECT_THAT(TestPlace(),
                ElementsAre(understood, "failed: There is no repository at " + native.string() +
                                            ". Tick \"Create the repository where there is "
                                            "none\", or choose another file."));
    EXPECT_THAT(Everything(), IsEmpty());
}

TEST_F(ConnectionSteps, OneThatWouldBeMadeIsSaidAndNotMade) {
    EXPECT_THAT(TestPlace(true),
                ElementsAre(understood, "worked: There is no file " + native.string() +
                                            " yet. OK makes an empty repository "
                                            "there."));
    EXPECT_EQ(Test(place.Text() + u"/a/b/c.db", true).size(), 2u);
    EXPECT_THAT(Everything(), IsEmpty());
}

TEST_F(ConnectionSteps, AFolderThatCannotTakeANewOneIsSaid) {
    std::ofstream(folder.Native() / "file") << "no folder";
    const auto inFile = Test(u"sqlite:" + folder.Path() + u"file/a/r.db", true);
    ASSERT_EQ(inFile.size(), 2u);
    EXPECT_THAT(inFile[1], HasSubstr("could not be made (Not a directory)"));
    fs::permissions(folder.Native(), fs::perms(0555));
    EXPECT_TRUE(PassesInAChildProcess([&] {
        BecomeOrdinaryUser();
        for (const CString& name : {u"r.db", u"a/b/r.db"}) {
            const auto steps = Test(u"sqlite:" + folder.Path() + name, true);
            ASSERT_EQ(steps.size(), 2u);
            EXPECT_THAT(steps[1], HasSubstr("could not be made (Permission denied)"));
        }
    }));
    fs::permissions(folder.Native(), fs::perms(0755));
}

TEST_F(ConnectionSteps, WhatIsLeftOfAnEarlierOneStopsTheMaking) {
    std::ofstream(native.string() + "-wal") << "left";
    const auto steps = TestPlace(true);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_THAT(steps[1], HasSubstr("is left from an earlier one"));
    EXPECT_TRUE(fs::exists(native.string() + "-wal"));
}

TEST_F(ConnectionSteps, WhatIsNoRepositoryIsToldByItsKind) {
    fs::create_directory(native);
    EXPECT_THAT(TestPlace(), ElementsAre(understood, HasSubstr("is a folder, not a repository")));
    fs::remove(native);
    Write("");
    EXPECT_THAT(TestPlace(), ElementsAre(understood, found, HasSubstr("is an empty file")));
    Write("short text");
    EXPECT_THAT(TestPlace(), ElementsAre(understood, found, HasSubstr("is another kind of file")));
    fs::remove(native);
    RawDatabase(native.string()).Run("CREATE TABLE t (a)");
    EXPECT_THAT(TestPlace(),
                ElementsAre(understood, found, HasSubstr("database of another program")));
    // Ticked or not: what is there is never replaced.
    EXPECT_THAT(TestPlace(true), ElementsAre(understood, found, HasSubstr("of another program")));
}

TEST_F(ConnectionSteps, AForeignDatabaseInUseGetsNoFilesOfOurs) {
    RawDatabase(native.string()).Run("PRAGMA journal_mode = WAL; CREATE TABLE t (a)");
    const auto before = Everything();
    EXPECT_EQ(TestPlace().size(), 3u);
    EXPECT_EQ(Everything(), before);
}

TEST_F(ConnectionSteps, ANewerRepositoryIsToldWithBothVersions) {
    Create();
    Plant("UPDATE head SET schema_version = 7");
    EXPECT_THAT(TestPlace(),
                ElementsAre(understood, found,
                            "failed: The repository " + native.string() +
                                " has tables of version 7, and this program knows versions "
                                "up to 2. Install the newer program on this workstation."));
}

TEST_F(ConnectionSteps, ADamagedRepositoryIsToldAsDamaged) {
    Create();
    RemoveSideFiles();
    fs::resize_file(native, 20'000);
    EXPECT_THAT(TestPlace(), ElementsAre(understood, found, HasSubstr("is damaged")));
}

TEST_F(ConnectionSteps, DamageBehindTheHeadStopsTheStepsToo) {
    Create();
    Plant("DROP TABLE stored_file");
    const auto steps = TestPlace();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_THAT(steps[2], testing::StartsWith("failed: "));
}

TEST_F(ConnectionSteps, WhoMayOnlyReadIsToldSo) {
    Create();
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::permissions(native.string() + suffix, fs::perms(0444));
    for (const bool alone : {false, true}) {
        if (alone)
            RemoveSideFiles();
        fs::permissions(folder.Native(), fs::perms(0555));
        EXPECT_TRUE(PassesInAChildProcess([&] {
            BecomeOrdinaryUser();
            const auto steps = TestPlace();
            ASSERT_EQ(steps.size(), 5u);
            EXPECT_THAT(steps[4], HasSubstr("worked: You may read it, but not write to it"));
        }));
        fs::permissions(folder.Native(), fs::perms(0755));
    }
}

TEST_F(ConnectionSteps, WithoutTheRightToReadItSaysSo) {
    Create();
    fs::permissions(native, fs::perms(0));
    EXPECT_TRUE(PassesInAChildProcess([&] {
        BecomeOrdinaryUser();
        EXPECT_THAT(TestPlace(), ElementsAre(understood, found, HasSubstr("You may not read")));
    }));
}

TEST_F(ConnectionSteps, ANetworkFileSystemIsAWarningAlsoForOneThatWouldBeMade) {
    constexpr std::uint32_t kNfs = 0x6969;
    FailingCalls calls;
    calls.PretendFileSystem(kNfs);
    const auto made = Test(u"sqlite:" + folder.Path() + u"a/b/r.db", true);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_THAT(made[2], HasSubstr("a/b/r.db lies on a network file system (NFS)"));
    Create();
    const auto steps = TestPlace();
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_THAT(steps[5], HasSubstr("warning: The repository " + native.string() +
                                    " lies on a network file system (NFS)"));
}

} // namespace
} // namespace Storage
