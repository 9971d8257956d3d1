// SPDX-License-Identifier: MIT
#include "storage/window/ConnectionFields.h"

#include <gmock/gmock.h>

namespace Storage {

void PrintTo(const FieldProblem& problem, std::ostream* out) {
    *out << "field " << static_cast<int>(problem.field) << ", text "
         << static_cast<int>(problem.text);
}

bool operator==(const FieldProblem& one, const FieldProblem& other) {
    return one.field == other.field && one.text == other.text;
}

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

ConnectionFields Read(CStringView address) {
    auto fields = ConnectionFields::Parse(address);
    EXPECT_TRUE(fields) << testing::PrintToString(CString(address));
    return fields.value_or(ConnectionFields());
}

ConnectionFields ServerFields(CStringView host) {
    ConnectionFields fields;
    fields.place = Place::Server;
    fields.host = host;
    return fields;
}

// The problems of a server of that host and port.
std::vector<FieldProblem> ProblemsOf(CStringView host, CStringView port = {}) {
    ConnectionFields fields = ServerFields(host);
    fields.port = port;
    return fields.Problems();
}

TEST(ConnectionFields, AFileIsItsPath) {
    const ConnectionFields fields = Read(u"sqlite:/srv/zeb/Čvor 1%20.db");
    EXPECT_EQ(fields.place, Place::File);
    EXPECT_EQ(fields.file, u"/srv/zeb/Čvor 1%20.db");
    EXPECT_EQ(fields.Address(), u"sqlite:/srv/zeb/Čvor 1%20.db");
    EXPECT_EQ(Read(u"SQLite:///srv/r.db").Address(), u"SQLite:///srv/r.db");
}

TEST(ConnectionFields, AServerIsShownFieldByField) {
    const ConnectionFields fields =
        Read(u"postgresql://ana:secret@db.example:5433/zeb?sslmode=verify-ca&connect_timeout=5");
    EXPECT_EQ(fields.place, Place::Server);
    EXPECT_EQ(fields.host, u"db.example");
    EXPECT_EQ(fields.port, u"5433");
    EXPECT_EQ(fields.database, u"zeb");
    EXPECT_EQ(fields.user, u"ana");
    EXPECT_EQ(fields.tls, u"verify-ca");
    EXPECT_EQ(fields.service, u"");
    EXPECT_EQ(fields.Address(),
              u"postgresql://ana@db.example:5433/zeb?sslmode=verify-ca&connect_timeout=5");
}

TEST(ConnectionFields, AServiceIsItsName) {
    for (const CStringView address :
         {u"postgresql://?service=zeb", u"postgresql:///?service=zeb",
          u"postgresql://ana@/other?service=zeb&sslmode=require&application_name=a"}) {
        const ConnectionFields fields = Read(address);
        EXPECT_EQ(fields.place, Place::Service);
        EXPECT_EQ(fields.service, u"zeb");
        EXPECT_EQ(fields.Address(), address);
    }
}

TEST(ConnectionFields, AServerBesideAServiceIsAServerAndKeepsIt) {
    const ConnectionFields fields = Read(u"postgresql://h/d?service=zeb");
    EXPECT_EQ(fields.place, Place::Server);
    EXPECT_EQ(fields.Address(), u"postgresql://h/d?service=zeb");
}

TEST(ConnectionFields, WhatTheWindowDoesNotShowStays) {
    ConnectionFields fields = Read(u"postgresql://one/d?connect_timeout=5&sslmode=allow&x=%79");
    fields.host = u"two";
    fields.tls = u"verify-full";
    fields.user = u"ana";
    EXPECT_EQ(fields.Address(),
              u"postgresql://ana@two/d?connect_timeout=5&sslmode=verify-full&x=%79");
    fields.place = Place::Service;
    fields.service = u"zeb";
    EXPECT_EQ(fields.Address(), u"postgresql://?connect_timeout=5&x=%79&service=zeb");
}

TEST(ConnectionFields, NewFieldsMakeANewAddress) {
    ConnectionFields fields = Read(u"sqlite:/srv/r.db");
    fields.place = Place::Server;
    fields.host = u"db.example";
    fields.port = u"5433";
    fields.database = u"vodovod i kanalizacija";
    fields.user = u"žana";
    fields.tls = u"verify-full";
    EXPECT_EQ(fields.Address(), u"postgresql://%C5%BEana@db.example:5433/"
                                u"vodovod%20i%20kanalizacija?sslmode=verify-full");
    fields.place = Place::Service;
    fields.service = u"zeb";
    EXPECT_EQ(fields.Address(), u"postgresql://?service=zeb");
    fields.place = Place::File;
    EXPECT_EQ(fields.Address(), u"sqlite:/srv/r.db");
}

TEST(ConnectionFields, AServerInPlaceOfAServiceIsNoServiceAnyMore) {
    ConnectionFields fields = Read(u"postgresql://ana@?service=zeb&application_name=a");
    fields.place = Place::Server;
    fields.host = u"h";
    EXPECT_EQ(fields.Address(), u"postgresql://ana@h?application_name=a");
    fields.place = Place::Service;
    fields.service = u"other";
    EXPECT_EQ(fields.Address(), u"postgresql://ana@?service=other&application_name=a");
}

TEST(ConnectionFields, EveryAddressThatTheyMakeReadsBackAsTheSameFields) {
    for (const CStringView host : {u"h", u"10.0.0.7", u"::1", u"fe80::1%eth0", u"/var/run/pg",
                                   u"@zeb", u"a:1,[::1]:2", u"čvor.example"})
        for (const CStringView text : {u"", u"plain", u"a b", u"a/b?c=d&e#f", u"50%", u"č@ć"}) {
            ConnectionFields fields = ServerFields(host);
            fields.database = text;
            fields.user = text;
            fields.tls = u"require";
            const ConnectionFields back = Read(fields.Address());
            EXPECT_EQ(back.place, Place::Server);
            EXPECT_EQ(back.host, host);
            EXPECT_EQ(back.database, text);
            EXPECT_EQ(back.user, text);
            EXPECT_EQ(back.tls, u"require");
            EXPECT_EQ(back.Address(), fields.Address());
        }
}

TEST(ConnectionFields, WhatIsNoAddressGivesNoFields) {
    for (const CStringView address : {u"", u"/srv/r.db", u"mysql://h", u"postgresql:h", u"sqlite"})
        EXPECT_FALSE(ConnectionFields::Parse(address)) << testing::PrintToString(CString(address));
}

// What cannot stay

TEST(ConnectionFields, AFileIsNamedByItsWholePath) {
    ConnectionFields fields;
    const auto problems = [&](CStringView file) {
        fields.file = file;
        return fields.Problems();
    };
    EXPECT_THAT(problems(u""), ElementsAre(FieldProblem{Field::File, WindowText::NoFile}));
    for (const CStringView file : {u"r.db", u"~/r.db", u"sqlite:/srv/r.db", u"/srv/", u"/"})
        EXPECT_THAT(problems(file),
                    ElementsAre(FieldProblem{Field::File, WindowText::NotWholePath}));
    for (const CStringView file : {u"/srv/r.db", u"\\srv\\r.db", u"/r"})
        EXPECT_THAT(problems(file), IsEmpty());
}

TEST(ConnectionFields, AServerHasAName) {
    EXPECT_THAT(ProblemsOf(u""), ElementsAre(FieldProblem{Field::Host, WindowText::NoHost}));
    for (const CStringView host :
         {u"h", u"db.example", u"10.0.0.7", u"::1", u"[::1]", u"2001:db8::1", u"fe80::1%eth0",
          u"/var/run/postgresql", u"@zeb", u"one,two", u"one:5432,[::1]:5433"})
        EXPECT_THAT(ProblemsOf(host), IsEmpty()) << testing::PrintToString(CString(host));
}

TEST(ConnectionFields, WhatBelongsToOtherFieldsIsNoPartOfTheName) {
    for (const CStringView host :
         {u"h:5432", u"[::1]:5432", u"ana@h", u"ana:secret@h", u"postgresql://h/d", u"h/d",
          u"h?sslmode=require", u"one two", u"ana:secret@one,two"})
        EXPECT_THAT(ProblemsOf(host),
                    ElementsAre(FieldProblem{Field::Host, WindowText::NotHostAlone}))
            << testing::PrintToString(CString(host));
}

TEST(ConnectionFields, APortIsANumberFrom1To65535) {
    for (const CStringView port : {u"", u"1", u"5432", u"65535"})
        EXPECT_THAT(ProblemsOf(u"h", port), IsEmpty());
    for (const CStringView port : {u"0", u"65536", u"-1", u"+5", u"5432x", u"x", u"5 4", u"5.4",
                                   u"99999999999999999999", u"1,2"})
        EXPECT_THAT(ProblemsOf(u"h", port),
                    ElementsAre(FieldProblem{Field::Port, WindowText::NotAPort}))
            << testing::PrintToString(CString(port));
}

TEST(ConnectionFields, SeveralServersHaveOnePortOrOneEachInOnePlace) {
    EXPECT_THAT(ProblemsOf(u"one,two", u"5433"), IsEmpty());
    EXPECT_THAT(ProblemsOf(u"one,two", u"5432,5433"), IsEmpty());
    EXPECT_THAT(ProblemsOf(u"one,two", u"5432,x"),
                ElementsAre(FieldProblem{Field::Port, WindowText::NotAPort}));
    EXPECT_THAT(ProblemsOf(u"one:1,two", u"5433"),
                ElementsAre(FieldProblem{Field::Port, WindowText::PortBesideHosts}));
    EXPECT_THAT(ProblemsOf(u"one,[::1]:1", u"5433"),
                ElementsAre(FieldProblem{Field::Port, WindowText::PortBesideHosts}));
    EXPECT_THAT(ProblemsOf(u"one,[::1]", u"5433"), IsEmpty());
}

TEST(ConnectionFields, AUserIsANameAlone) {
    ConnectionFields fields = ServerFields(u"h");
    fields.user = u"ana:secret";
    EXPECT_THAT(fields.Problems(),
                ElementsAre(FieldProblem{Field::User, WindowText::NotUserAlone}));
    fields.user = u"ana@zeb";
    EXPECT_THAT(fields.Problems(), IsEmpty());
}

TEST(ConnectionFields, AServiceHasAName) {
    ConnectionFields fields;
    fields.place = Place::Service;
    EXPECT_THAT(fields.Problems(),
                ElementsAre(FieldProblem{Field::Service, WindowText::NoService}));
    fields.service = u"zeb";
    EXPECT_THAT(fields.Problems(), IsEmpty());
}

TEST(ConnectionFields, ProblemsOfOtherPlacesDoNotCountAndAllOfTheChosenOneDo) {
    ConnectionFields fields;
    fields.port = u"x";
    fields.user = u"a:b";
    fields.file = u"/srv/r.db";
    EXPECT_THAT(fields.Problems(), IsEmpty());
    fields.place = Place::Server;
    EXPECT_THAT(fields.Problems(),
                ElementsAre(FieldProblem{Field::Host, WindowText::NoHost},
                            FieldProblem{Field::Port, WindowText::NotAPort},
                            FieldProblem{Field::User, WindowText::NotUserAlone}));
}

// Encryption

TEST(ConnectionFields, TheModesAreLibpqsFromTheLeastSafeOn) {
    const auto modes = TlsModes();
    EXPECT_THAT(
        std::vector<CString>(modes.begin(), modes.end()),
        ElementsAre(u"disable", u"allow", u"prefer", u"require", u"verify-ca", u"verify-full"));
}

TEST(ConnectionFields, ServersElsewhereAreProposedToProveWhoTheyAre) {
    for (const CStringView host : {u"", u"db.example", u"10.0.0.7", u"2001:db8::1", u"localhost.x",
                                   u"localhost,db.example", u"/tmp,db.example"})
        EXPECT_EQ(ProposedTls(host), u"verify-full") << testing::PrintToString(CString(host));
    for (const CStringView host : {u"localhost", u"LocalHost", u"127.0.0.1", u"::1", u"[::1]",
                                   u"/var/run/postgresql", u"@zeb", u"localhost:5432,[::1]:5433"})
        EXPECT_EQ(ProposedTls(host), u"") << testing::PrintToString(CString(host));
}

} // namespace
} // namespace Storage
