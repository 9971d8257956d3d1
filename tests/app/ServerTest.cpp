// SPDX-License-Identifier: MIT
// A repository on a server, as its users meet it on the command line.
#include "Documents.h"
#include "Plant.h"
#include "Station.h"
#include "support/TestServer.h"

#include <gmock/gmock.h>

using namespace AppTest;
using nlohmann::json;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

namespace {

class Server : public testing::Test {
protected:
    void SetUp() override {
        ZEBX_NEEDS_SERVER();
        EXPECT_EQ(station.Zebx({"init"}).status, 0);
    }
    void Create() {
        ASSERT_EQ(station.Zebx({"repo", "create", schema.Uri()}).status, 0);
        ASSERT_EQ(station.Zebx({"connect", schema.Uri()}).status, 0);
    }
    // A workstation of a user who has that right.
    std::unique_ptr<Station> StationOf(const std::string& name, const std::string& right) {
        const std::string user = schema.MakeUser(name);
        EXPECT_EQ(station.Zebx({"repo", "grant", user, right}).status, 0);
        auto other = std::make_unique<Station>();
        EXPECT_EQ(other->Zebx({"init"}).status, 0);
        EXPECT_EQ(other->Zebx({"connect", schema.Uri(user)}).status, 0);
        return other;
    }
    static fs::path Node(const Station& of, const std::string& name) {
        return of.Support() / "nodes" / name;
    }

    TestSchema schema;
    Station station;
};

TEST_F(Server, OneMakesItAnotherFillsItAndAThirdReadsIt) {
    Create();
    const auto admin = StationOf("iva", "admin");
    Write(Node(*admin, "a.dwg"), "12345");
    EXPECT_EQ(admin->Zebx({"push", "ncf:002_NODE"}).status, 0);
    const auto reader = StationOf("ana", "reader");
    const Ended pull = reader->Zebx({"pull", "ncf:002_NODE"});
    EXPECT_EQ(pull.status, 0) << pull;
    EXPECT_EQ(Bytes(Node(*reader, "a.dwg")), "12345");

    Write(Node(*reader, "a.dwg"), "other");
    const Ended push = reader->Zebx({"push", "ncf:002_NODE"});
    EXPECT_EQ(push.status, 5) << push;
    EXPECT_EQ(reader->Zebx({"pull", "ncf:002_NODE"}).status, 0);
    EXPECT_EQ(Bytes(Node(*reader, "a.dwg")), "12345");
    EXPECT_EQ(admin->Zebx({"repo", "check"}).status, 0);
}

TEST_F(Server, MakingItSaysWhatIsNextAndMakesItOnce) {
    const Ended run = station.Zebx({"repo", "create", schema.Uri()});
    EXPECT_EQ(run.status, 0) << run;
    EXPECT_THAT(run.out, HasSubstr("Next: zebx connect \"" + schema.Uri() + "\"\n"));
    ASSERT_EQ(station.Zebx({"connect", schema.Uri()}).status, 0);
    Write(Node(station, "a.dwg"), "1");
    ASSERT_EQ(station.Zebx({"push", "ncf:002_NODE"}).status, 0);
    EXPECT_EQ(station.Zebx({"repo", "create", schema.Uri()}).status, 0);
    EXPECT_EQ(station.Zebx({"connect", "--create", schema.Uri()}).status, 0);
    EXPECT_EQ(DocumentOf(station.Zebx({"status", "--json"}))["result"]["files"], 1);
    const json document = DocumentOf(station.Zebx({"repo", "create", schema.Uri(), "--json"}));
    EXPECT_EQ(document["result"]["address"], schema.Uri());
}

TEST_F(Server, MakingItConnectsToNothing) {
    ASSERT_EQ(station.Zebx({"repo", "create", schema.Uri()}).status, 0);
    EXPECT_EQ(station.Zebx({"status"}).status, 4);
    EXPECT_THAT(station.Zebx({"status"}).out, Not(HasSubstr("postgresql:")));
}

TEST_F(Server, WithoutARepositoryThereConnectingSaysWhatToType) {
    const Ended run = station.Zebx({"connect", schema.Uri()});
    EXPECT_EQ(run.status, 4) << run;
    EXPECT_THAT(run.err, AllOf(HasSubstr("zebx repo create"), HasSubstr(schema.Name())));
}

TEST_F(Server, AStrangerIsToldToAskForARight) {
    Create();
    const Ended run = station.Zebx({"connect", schema.Uri(schema.MakeUser("eva"))});
    EXPECT_EQ(run.status, 5) << run;
    EXPECT_THAT(run.err, HasSubstr("zebx repo grant"));
}

TEST_F(Server, GrantsAreListedAndWithdrawn) {
    Create();
    const std::string user = schema.MakeUser("ana");
    Ended run = station.Zebx({"repo", "grant", user, "reader"});
    EXPECT_EQ(run.status, 0) << run;
    EXPECT_THAT(run.out, AllOf(HasSubstr(user), HasSubstr("reader")));
    EXPECT_THAT(station.Zebx({"repo", "users"}).out, HasSubstr("\nreader  " + user + "\n"));
    const json grant = DocumentOf(station.Zebx({"repo", "grant", user, "admin", "--json"}));
    EXPECT_EQ(grant["result"], json({{"user", user}, {"right", "admin"}}));
    const json users = DocumentOf(station.Zebx({"repo", "users", "--json"}))["result"]["users"];
    EXPECT_NE(std::ranges::find(users, json({{"name", user}, {"right", "admin"}})), users.end())
        << users;
    EXPECT_EQ(station.Zebx({"repo", "grant", user, "none"}).status, 0);
    EXPECT_THAT(station.Zebx({"repo", "users"}).out, Not(HasSubstr(user)));
}

TEST_F(Server, AGrantThatIsNotUnderstoodChangesNothing) {
    Create();
    const std::string user = schema.MakeUser("ana");
    EXPECT_EQ(station.Zebx({"repo", "grant"}).status, 2);
    EXPECT_EQ(station.Zebx({"repo", "grant", user}).status, 2);
    const Ended run = station.Zebx({"repo", "grant", user, "owner"});
    EXPECT_EQ(run.status, 2) << run;
    EXPECT_THAT(run.err, HasSubstr("reader, admin or none"));
    EXPECT_EQ(station.Zebx({"repo", "grant", user, "reader", "x"}).status, 2);
    const Ended unknown = station.Zebx({"repo", "grant", schema.Name() + "_nobody", "reader"});
    EXPECT_EQ(unknown.status, 8) << unknown;
    EXPECT_THAT(unknown.err, HasSubstr("createuser"));
    EXPECT_THAT(station.Zebx({"repo", "users"}).out, Not(HasSubstr(user)));
}

TEST_F(Server, OnlyWhoMadeItGrants) {
    Create();
    const auto admin = StationOf("iva", "admin");
    const Ended run = admin->Zebx({"repo", "grant", schema.MakeUser("ana"), "reader"});
    EXPECT_EQ(run.status, 5) << run;
    EXPECT_THAT(run.err, HasSubstr("may not grant"));
}

TEST_F(Server, StatusShowsWhatTheConnectionHas) {
    Create();
    const Ended run = station.Zebx({"status"});
    EXPECT_EQ(run.status, 0) << run;
    EXPECT_THAT(run.out, AllOf(HasSubstr(TestServer::Shared().Folder()), HasSubstr("keeper"),
                               HasSubstr(schema.Name()), HasSubstr("PostgreSQL 1")));
    const json server = DocumentOf(station.Zebx({"status", "--json"}))["result"]["server"];
    EXPECT_EQ(server, json({{"server", TestServer::Shared().Folder()},
                            {"database", "gis"},
                            {"schema", schema.Name()},
                            {"user", "keeper"},
                            {"encryption", nullptr},
                            {"application", "zebx " ZEBX_VERSION " status"},
                            {"isStandby", false},
                            {"isPooled", false}}));
}

TEST_F(Server, TheSchemaComesFromTheSettingsWhereTheAddressNamesNone) {
    const std::string uri = TestServer::Shared().Uri("keeper");
    station.Set("ZEBX_SCHEMA", schema.Name());
    ASSERT_EQ(station.Zebx({"repo", "create", uri}).status, 0);
    ASSERT_EQ(station.Zebx({"connect", uri}).status, 0);
    EXPECT_EQ(DocumentOf(station.Zebx({"status", "--json"}))["result"]["server"]["schema"],
              schema.Name());
    station.Set("ZEBX_SCHEMA", "No Schema");
    const Ended run = station.Zebx({"status"});
    EXPECT_EQ(run.status, 3) << run;
    EXPECT_THAT(run.err, HasSubstr("\"No Schema\""));
}

TEST_F(Server, TablesOfAnOlderVersionAreToldAndBroughtUp) {
    Create();
    TestServer::Shared().Run(
        "UPDATE " + schema.Name() + ".head SET schema_version = 1; DROP INDEX " + schema.Name() +
        ".kind_since, " + schema.Name() + ".kind_until, " + schema.Name() + ".stored_file_since, " +
        schema.Name() + ".stored_file_until, " + schema.Name() + ".general_settings_since, " +
        schema.Name() + ".general_settings_until, " + schema.Name() + ".repository_item_since, " +
        schema.Name() + ".repository_item_until, " + schema.Name() + ".catalogue_item_since, " +
        schema.Name() + ".catalogue_item_until");
    const auto admin = StationOf("iva", "admin");
    Write(Node(*admin, "a.dwg"), "1");
    const Ended push = admin->Zebx({"push", "ncf:002_NODE"});
    EXPECT_EQ(push.status, 0) << push;
    EXPECT_THAT(push.err, HasSubstr("zebx repo upgrade"));
    const Ended refused = admin->Zebx({"repo", "upgrade"});
    EXPECT_EQ(refused.status, 5) << refused;
    EXPECT_EQ(DocumentOf(station.Zebx({"repo", "upgrade", "--json"}))["result"],
              json({{"from", 1}, {"to", 2}}));
    EXPECT_EQ(admin->Zebx({"status"}).err, "");
}

TEST_F(Server, ANewerOneIsRefused) {
    Create();
    TestServer::Shared().Run("UPDATE " + schema.Name() + ".head SET schema_version = 9");
    const Ended run = station.Zebx({"pull"});
    EXPECT_EQ(run.status, 4) << run;
    EXPECT_THAT(run.err, HasSubstr("tables of version 9"));
}

// Addresses with a password, which nothing ever repeats.

class Password : public testing::Test {
protected:
    // Wherever this workstation's user, or anybody, could find it.
    void ExpectNowhere(const Ended& run, const std::string& secret) const {
        EXPECT_THAT(run.out, Not(HasSubstr(secret)));
        EXPECT_THAT(run.err, Not(HasSubstr(secret)));
        for (const auto& entry : fs::recursive_directory_iterator(station.Folder())) {
            if (entry.is_regular_file()) {
                EXPECT_THAT(Bytes(entry.path()), Not(HasSubstr(secret))) << entry.path();
            }
        }
    }

    Station station;
};

TEST_F(Password, InAnAddressIsRefusedWithAHintAndRepeatedNowhere) {
    for (const char* uri : {"postgresql://ana:geheim7@localhost/gis",
                            "postgres://localhost/gis?user=ana&password=geheim7",
                            "postgresql:///gis?sslkey=x&sslpassword=geheim7"}) {
        for (const std::vector<std::string>& verb : {std::vector<std::string>{"connect", uri},
                                                     {"connect", "--create", uri},
                                                     {"repo", "create", uri},
                                                     {"connect", uri, "--json"}}) {
            const Ended run = station.Zebx(verb);
            EXPECT_EQ(run.status, 3) << run;
            EXPECT_THAT(run.err, HasSubstr("~/.pgpass")) << run;
            ExpectNowhere(run, "geheim7");
        }
    }
}

TEST_F(Password, InTheSettingsFileIsRefusedWithTheLineAndAHint) {
    Write(station.Ini().parent_path() / "RepositoryStorageSettings" /
              "ZEBXRepositoryClientPlugin_Sql.ini",
          "address = postgresql://ana:geheim7@localhost/gis\n");
    const Ended run = station.Zebx({"pull"});
    EXPECT_EQ(run.status, 3) << run;
    EXPECT_THAT(run.err,
                AllOf(HasSubstr("line 1"), HasSubstr("~/.pgpass"), Not(HasSubstr("geheim7"))));
}

// What a file answers to the verbs of a server.

TEST(EmbeddedRepository, HasNoUsersOfItsOwn) {
    const Station station;
    ASSERT_EQ(station.Zebx({"connect", "--create"}).status, 0);
    for (const std::vector<std::string>& verb :
         {std::vector<std::string>{"repo", "grant", "ana", "reader"}, {"repo", "users"}}) {
        const Ended run = station.Zebx(verb);
        EXPECT_EQ(run.status, 8) << run;
        EXPECT_THAT(run.err, HasSubstr("has no users of its own"));
    }
}

TEST(EmbeddedRepository, IsMadeByTheSameVerb) {
    const Station station;
    const std::string url = "sqlite:" + (station.Folder() / "network.db").string();
    EXPECT_EQ(station.Zebx({"repo", "create", url}).status, 0);
    EXPECT_TRUE(fs::exists(station.Folder() / "network.db"));
    EXPECT_EQ(station.Zebx({"status"}).status, 4);
    EXPECT_EQ(station.Zebx({"connect", url}).status, 0);
    EXPECT_TRUE(DocumentOf(station.Zebx({"status", "--json"}))["result"]["server"].is_null());
}

TEST(EmbeddedRepository, OfAnOlderVersionIsUsedWithAWarningUntilItIsUpgraded) {
    const Station station;
    ASSERT_EQ(station.Zebx({"init"}).status, 0);
    ASSERT_EQ(station.Zebx({"connect", "--create"}).status, 0);
    EXPECT_EQ(station.Zebx({"status"}).err, "");
    const Ended nothing = station.Zebx({"repo", "upgrade"});
    EXPECT_EQ(nothing.status, 0) << nothing;
    EXPECT_THAT(nothing.out, HasSubstr("have version 2 already"));
    Plant(station, "UPDATE head SET schema_version = 1; DROP INDEX kind_since; "
                   "DROP INDEX kind_until; DROP INDEX stored_file_since; "
                   "DROP INDEX stored_file_until; DROP INDEX general_settings_since; "
                   "DROP INDEX general_settings_until; DROP INDEX repository_item_since; "
                   "DROP INDEX repository_item_until; DROP INDEX catalogue_item_since; "
                   "DROP INDEX catalogue_item_until");
    Write(station.Support() / "nodes/a.dwg", "1");
    const Ended push = station.Zebx({"push", "ncf:002_NODE"});
    EXPECT_EQ(push.status, 0) << push;
    EXPECT_THAT(push.err, HasSubstr("zebx repo upgrade"));
    const Ended run = station.Zebx({"repo", "upgrade"});
    EXPECT_EQ(run.status, 0) << run;
    EXPECT_THAT(run.out, HasSubstr("were of version 1 and have version 2"));
    EXPECT_EQ(station.Zebx({"status"}).err, "");
    EXPECT_EQ(station.Zebx({"repo", "check"}).status, 0);
}

} // namespace
