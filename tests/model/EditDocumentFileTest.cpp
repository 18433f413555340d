#include "model/document/EditDocument.h"
#include "support/ScratchFolder.h"
#include "base/files/AtomicWrite.h"
#include "base/text/Iso8601.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <limits>
#include <regex>

namespace tavix {
namespace {

using namespace std::chrono;

class EditDocumentFileTest : public ::testing::Test {
protected:
    std::filesystem::path editFile() const { return folder_.path() / "edit.json"; }
    void writeEditFile(std::string_view text) const { ASSERT_TRUE(files::writeAtomically(editFile(), text)); }
    std::string contents(const std::filesystem::path& path) const { return files::readWholeFile(path).value(); }
    std::vector<std::string> fileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }
    static std::string stampAt(sys_seconds time) {
        std::string stamp = text::formatIso8601(time);
        std::ranges::replace(stamp, ':', '-');
        return stamp;
    }

    testing::ScratchFolder folder_;
};

TEST_F(EditDocumentFileTest, NoFileGivesNone) {
    EXPECT_TRUE(std::holds_alternative<EditDocument::None>(EditDocument::load(folder_.path())));
    EXPECT_TRUE(std::holds_alternative<EditDocument::None>(EditDocument::load(folder_.path() / "missing")));
}

TEST_F(EditDocumentFileTest, ASavedDocumentLoadsEqualAndLeavesNoTemporaryFile) {
    EditDocument document;
    EditDocument::Segment segment;
    segment.id = "seg_0";
    segment.end = 1.5;
    document.segments = std::vector{segment};
    document.frame.enabled = true;
    ASSERT_TRUE(EditDocument::save(document, folder_.path()));
    document.systemVolume = 0.5;
    ASSERT_TRUE(EditDocument::save(document, folder_.path()));

    const auto loaded = EditDocument::load(folder_.path());
    ASSERT_TRUE(std::holds_alternative<EditDocument::Loaded>(loaded));
    EXPECT_EQ(std::get<EditDocument::Loaded>(loaded).document, document);
    EXPECT_EQ(fileNames(), std::vector<std::string>{"edit.json"});
    EXPECT_TRUE(contents(editFile()).starts_with("{\n  \"camera3D\": {\n"));
}

TEST_F(EditDocumentFileTest, SavingANonFiniteNumberFailsAndKeepsTheOldFile) {
    ASSERT_TRUE(EditDocument::save(EditDocument{}, folder_.path()));
    const std::string before = contents(editFile());
    EditDocument document;
    document.followSpeed = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(EditDocument::save(document, folder_.path()));
    EXPECT_EQ(contents(editFile()), before);
    EXPECT_EQ(fileNames(), std::vector<std::string>{"edit.json"});
}

TEST_F(EditDocumentFileTest, SavingIntoAMissingFolderReportsTheError) {
    const auto result = EditDocument::save(EditDocument{}, folder_.path() / "gone");
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().find("gone"), std::string::npos) << result.error();
}

TEST_F(EditDocumentFileTest, ACorruptFileIsCopiedToAStampedBackupAndLeftInPlace) {
    writeEditFile("{\"followSpeed\": \"fast\"}");
    const auto before = floor<seconds>(system_clock::now());
    const auto result = EditDocument::load(folder_.path());
    const auto after = floor<seconds>(system_clock::now());

    ASSERT_TRUE(std::holds_alternative<EditDocument::Corrupt>(result));
    const auto& corrupt = std::get<EditDocument::Corrupt>(result);
    EXPECT_NE(corrupt.error.find("followSpeed"), std::string::npos) << corrupt.error;
    ASSERT_TRUE(corrupt.backup.has_value()) << corrupt.backupError.value_or("");
    EXPECT_FALSE(corrupt.backupError.has_value());
    EXPECT_EQ(corrupt.backup->parent_path(), folder_.path());

    const std::string name = corrupt.backup->filename().string();
    std::smatch match;
    ASSERT_TRUE(
        std::regex_match(name, match, std::regex(R"(edit\.json\.corrupt-(\d{4}-\d\d-\d\dT\d\d)-(\d\d)-(\d\dZ))")))
        << name;
    const auto stamp = text::parseIso8601(match[1].str() + ":" + match[2].str() + ":" + match[3].str());
    ASSERT_TRUE(stamp.has_value());
    EXPECT_GE(*stamp, before);
    EXPECT_LE(*stamp, after);
    EXPECT_EQ(contents(*corrupt.backup), "{\"followSpeed\": \"fast\"}");
    EXPECT_EQ(contents(editFile()), "{\"followSpeed\": \"fast\"}");
}

TEST_F(EditDocumentFileTest, AFailedBackupIsReportedSoTheOnlyCopyCanBeProtected) {
    writeEditFile("not json");
    // Occupy every name the backup could take around now; an existing name is never overwritten.
    const auto now = floor<seconds>(system_clock::now());
    for (int offset = -2; offset <= 10; ++offset)
        std::filesystem::create_directory(folder_.path() / ("edit.json.corrupt-" + stampAt(now + seconds(offset))));

    const auto result = EditDocument::load(folder_.path());
    ASSERT_TRUE(std::holds_alternative<EditDocument::Corrupt>(result));
    const auto& corrupt = std::get<EditDocument::Corrupt>(result);
    EXPECT_FALSE(corrupt.backup.has_value());
    ASSERT_TRUE(corrupt.backupError.has_value());
    EXPECT_FALSE(corrupt.backupError->empty());
    EXPECT_EQ(contents(editFile()), "not json");
}

}  // namespace
}  // namespace tavix
