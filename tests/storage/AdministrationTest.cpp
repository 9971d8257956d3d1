// SPDX-License-Identifier: MIT
#include "storage/Administration.h"
#include "EnglishMessages.h"
#include "TestFiles.h"
#include "platform/os/File.h"
#include "storage/SqlBackend.h"
#include "support/Workstation.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace Storage {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

class AdministrationTest : public testing::Test {
protected:
    AdministrationTest() {
        access->SetMsgProvider(&messages);
        backend.SetSettingsPath((workstation.Folder().Path() + u"settings\\").c_str());
        backend.LoadSettings();
    }
    Problem Connect(const CString& to, bool create = false) {
        return administration.Connect(to, create, text);
    }
    CString AddressOf(const std::string& name) {
        return u"sqlite:" + Platform::FromUtf8((workstation.Folder().Native() / name).string());
    }

    Workstation workstation;
    EnglishMessages messages;
    boost::shared_ptr<RepositoryAccess> access = boost::make_shared<RepositoryAccess>();
    SqlBackend backend{access};
    Administration administration{access};
    CString text = u"what was there";
};

TEST_F(AdministrationTest, ConnectingMakesARepositoryOnlyWhenToldSo) {
    EXPECT_EQ(Connect(AddressOf("r.db")), Problem::Missing);
    EXPECT_THAT(Platform::ToUtf8(text), HasSubstr("zebx connect --create"));
    EXPECT_FALSE(fs::exists(workstation.Folder().Native() / "r.db"));
    EXPECT_EQ(Connect(AddressOf("r.db"), true), Problem::None);
    EXPECT_EQ(text, u"");
    EXPECT_EQ(Connect(AddressOf("r.db")), Problem::None);
    EXPECT_EQ(Connect(AddressOf("r.db"), true), Problem::None);
}

TEST_F(AdministrationTest, TheEmptyAddressIsTheDefaultPlace) {
    EXPECT_EQ(Connect(u"", true), Problem::None);
    const fs::path native = workstation.Folder().Native() / "data/StudioZEB/repository.db";
    EXPECT_TRUE(fs::exists(native));
    EXPECT_EQ(administration.State().address, u"sqlite:" + Platform::FromUtf8(native.string()));
}

TEST_F(AdministrationTest, ARelativeAddressCountsFromTheCurrentFolderAndIsKeptAbsolute) {
    const fs::path before = fs::current_path();
    fs::current_path(workstation.Folder().Native());
    EXPECT_EQ(Connect(u"sqlite:sub/r.db", true), Problem::None);
    fs::current_path(before);
    EXPECT_EQ(administration.State().address, AddressOf("sub/r.db"));
    backend.LoadSettings();
    EXPECT_EQ(backend.IsRepositoryAccessible(), 1);
}

TEST_F(AdministrationTest, WhatCannotBeConnectedLeavesConnectionAndSettingsAsTheyWere) {
    ASSERT_EQ(Connect(AddressOf("good.db"), true), Problem::None);
    std::string settings;
    const CString file =
        workstation.Folder().Path() + u"settings\\ZEBXRepositoryClientPlugin_Sql.ini";
    Platform::ReadFile(file, settings);
    EXPECT_EQ(Connect(AddressOf("none.db")), Problem::Missing);
    EXPECT_EQ(Connect(u"postgresql://ana:secret@server/zeb"), Problem::Configuration);
    EXPECT_THAT(Platform::ToUtf8(text), HasSubstr("~/.pgpass"));
    EXPECT_EQ(Connect(u"postgresql://127.0.0.1:1/zeb"), Problem::Unreachable);
    EXPECT_EQ(Connect(u"nonsense", true), Problem::Configuration);
    EXPECT_EQ(Connect(AddressOf(""), true), Problem::Configuration);
    EXPECT_EQ(administration.State().address, AddressOf("good.db"));
    EXPECT_EQ(backend.IsRepositoryAccessible(), 1);
    std::string now;
    Platform::ReadFile(file, now);
    EXPECT_EQ(now, settings);
}

TEST_F(AdministrationTest, WhenTheSettingsCannotBeWrittenTheConnectionStays) {
    ASSERT_EQ(Connect(AddressOf("good.db"), true), Problem::None);
    const fs::path folder = workstation.Folder().Native() / "settings";
    fs::remove_all(folder);
    fs::create_directories(folder / "ZEBXRepositoryClientPlugin_Sql.ini/in the way");
    EXPECT_EQ(Connect(AddressOf("other.db"), true), Problem::Configuration);
    EXPECT_EQ(administration.State().address, AddressOf("good.db"));
}

TEST_F(AdministrationTest, TheStateOfAnEmptyRepositoryIsRevisionZero) {
    ASSERT_EQ(Connect(AddressOf("r.db"), true), Problem::None);
    const RepositoryState state = administration.State();
    EXPECT_EQ(state.problem, Problem::None);
    EXPECT_EQ(state.problemText, u"");
    EXPECT_EQ(state.address, AddressOf("r.db"));
    EXPECT_THAT(Platform::ToUtf8(state.engine), testing::StartsWith("SQLite 3."));
    EXPECT_TRUE(state.mayWrite);
    EXPECT_EQ(state.schemaVersion, 2);
    EXPECT_EQ(state.revision, 0);
    EXPECT_EQ(state.revisionTime, u"");
    EXPECT_EQ(state.revisionUser, u"");
    EXPECT_EQ(state.files, 0);
    EXPECT_EQ(state.contentBytes, 0);
}

TEST_F(AdministrationTest, TheStateCountsCurrentFilesAndAllContents) {
    ASSERT_EQ(Connect(AddressOf("r.db"), true), Problem::None);
    backend.AddRepositoryFiles({MakeFile(u"a", "1"), MakeFile(u"b", "22")});
    backend.AddRepositoryFiles({MakeFile(u"b", "333")});
    const RepositoryState state = administration.State();
    EXPECT_EQ(state.revision, 2);
    EXPECT_EQ(state.files, 2);
    EXPECT_EQ(state.contentBytes, 6);
    EXPECT_NE(state.revisionTime, u"");
    EXPECT_NE(state.revisionUser, u"");
}

TEST_F(AdministrationTest, TheStateSaysWhatIsWrongAndItIsNotTheBackendsProblem) {
    const RepositoryState state = administration.State();
    EXPECT_EQ(state.problem, Problem::Missing);
    EXPECT_THAT(Platform::ToUtf8(state.problemText), HasSubstr("data/StudioZEB/repository.db"));
    EXPECT_FALSE(state.mayWrite);
    EXPECT_EQ(administration.TakeLastProblem(), Problem::None);
}

TEST_F(AdministrationTest, TheListIsEmptyWhenItFails) {
    std::vector<StoredFile> files(1);
    std::vector<StoredGS> settings(1);
    EXPECT_EQ(administration.List(files, settings, text), Problem::Missing);
    EXPECT_THAT(files, IsEmpty());
    EXPECT_THAT(settings, IsEmpty());
    EXPECT_NE(text, u"");
    ASSERT_EQ(Connect(u"", true), Problem::None);
    backend.AddRepositoryFiles({MakeFile(u"a", "1")});
    EXPECT_EQ(administration.List(files, settings, text), Problem::None);
    EXPECT_EQ(files.size(), 1u);
    EXPECT_EQ(text, u"");
}

TEST_F(AdministrationTest, TheRevisionsAreListedAndEmptyWhenTheyCannotBe) {
    std::vector<RevisionEntry> revisions(1);
    EXPECT_EQ(administration.Revisions(0, 10, revisions, text), Problem::Missing);
    EXPECT_THAT(revisions, IsEmpty());
    EXPECT_NE(text, u"");
    ASSERT_EQ(Connect(u"", true), Problem::None);
    backend.AddRepositoryFiles({MakeFile(u"a", "1")});
    EXPECT_EQ(administration.Revisions(0, 10, revisions, text), Problem::None);
    ASSERT_EQ(revisions.size(), 1u);
    EXPECT_EQ(revisions[0].files, 1);
}

TEST_F(AdministrationTest, NamesThatWouldBeRefusedAreToldALineEach) {
    EXPECT_EQ(administration.CheckNames({}, text), Problem::Missing);
    ASSERT_EQ(Connect(u"", true), Problem::None);
    EXPECT_EQ(administration.CheckNames({{u"001_LABEL", u"a.dwg", 1}}, text), Problem::None);
    EXPECT_EQ(text, u"");
    EXPECT_EQ(
        administration.CheckNames({{u"001_LABEL", u"a:b", 1}, {u"002_NODE", u"CON", 1}}, text),
        Problem::Refused);
    EXPECT_EQ(text, u"The file \"a:b\" (001_LABEL) was refused: the name holds a \":\".\n"
                    u"The file \"CON\" (002_NODE) was refused: some systems read the name as "
                    u"that of a device.");
}

TEST_F(AdministrationTest, AHashIsGivenWithoutARepository) {
    // Published digest of the empty text.
    EXPECT_EQ(administration.HashOf({}),
              u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST_F(AdministrationTest, TheHashesOfTheListAreThoseOfTheBytes) {
    ASSERT_EQ(Connect(u"", true), Problem::None);
    backend.AddRepositoryFiles({MakeFile(u"a", "1")});
    backend.SaveGS(u"<gs>č</gs>", {}, u"");
    std::vector<StoredFile> files;
    std::vector<StoredGS> settings;
    ASSERT_EQ(administration.List(files, settings, text), Problem::None);
    EXPECT_EQ(files.at(0).sha256, administration.HashOf("1"));
    EXPECT_EQ(settings.at(0).sha256, administration.HashOf("<gs>\xc4\x8d</gs>"));
}

TEST_F(AdministrationTest, TheCheckSaysWhereAndWhatInTheUsersLanguage) {
    std::vector<Finding> findings(1);
    CheckCounts counts;
    EXPECT_EQ(administration.Check(findings, counts, text), Problem::Missing);
    EXPECT_THAT(findings, IsEmpty());
    ASSERT_EQ(Connect(u"", true), Problem::None);
    backend.AddRepositoryFiles({MakeFile(u"a", "1")});
    EXPECT_EQ(administration.Check(findings, counts, text), Problem::None);
    EXPECT_THAT(findings, IsEmpty());
    EXPECT_EQ(counts.files, 1);
    access->Use().Connection().RunScript("UPDATE stored_file SET size_bytes = 2");
    EXPECT_EQ(administration.Check(findings, counts, text), Problem::None);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].where, u"the file \"a\" (001_LABEL), row 1");
    EXPECT_EQ(findings[0].what, u"It has 1 bytes, and its size is kept as 2.");
}

} // namespace
} // namespace Storage
