#include "model/document/EditDocument.h"
#include "support/ScratchFolder.h"
#include "base/files/AtomicWrite.h"
#include "base/text/Iso8601.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <unistd.h>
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

TEST_F(EditDocumentFileTest, OnlyAMissingFileIsNoDocumentAnyOtherReadFailureIsRefusedAndLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& file)> make;
    };
    std::vector<Case> cases = {
        {"a link to itself", [](const auto& file) { std::filesystem::create_symlink(file.filename(), file); }},
        {"a folder", [](const auto& file) { std::filesystem::create_directory(file); }},
    };
    if (::geteuid() != 0)  // root reads every file
        cases.push_back({"no permission to read", [](const auto& file) {
                             std::ofstream(file) << "{}";
                             std::filesystem::permissions(file, std::filesystem::perms::none);
                         }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(editFile());
        c.make(editFile());
        const auto before = fileNames();
        const auto result = EditDocument::load(folder_.path());
        ASSERT_TRUE(std::holds_alternative<EditDocument::Refused>(result));
        EXPECT_EQ(std::get<EditDocument::Refused>(result).why, EditDocument::Refused::Why::unreadable);
        EXPECT_FALSE(std::get<EditDocument::Refused>(result).error.empty());
        EXPECT_EQ(fileNames(), before) << "no backup of what could not be read";
        std::error_code ignored;  // the scratch folder removes what is left
        std::filesystem::permissions(editFile(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
    }
}

TEST_F(EditDocumentFileTest, AFileHoldingMoreThanADocumentMayIsRefusedUnreadAndUncopied) {
    // Larger than the bound: not even read (a sparse file costs no disk).
    writeEditFile("{}");
    std::filesystem::resize_file(editFile(), EditDocument::kMaxFileBytes + 1);
    auto result = EditDocument::load(folder_.path());
    ASSERT_TRUE(std::holds_alternative<EditDocument::Refused>(result));
    EXPECT_EQ(std::get<EditDocument::Refused>(result).why, EditDocument::Refused::Why::tooLarge);
    EXPECT_EQ(std::get<EditDocument::Refused>(result).found, EditDocument::kMaxFileBytes + 1);
    EXPECT_EQ(fileNames(), std::vector<std::string>{"edit.json"}) << "no giant backup copy";

    // Segments and waypoints up to their bounds are a document; one more is refused.
    const auto documentWith = [](size_t segments, size_t waypoints) {
        EditDocument document;
        document.segments.emplace();
        for (size_t i = 0; i < segments; ++i) {
            EditDocument::Segment segment;
            segment.id = "s" + std::to_string(i);
            segment.start = double(i);
            segment.end = double(i) + 0.5;
            if (i == 0) segment.waypoints.resize(waypoints);
            document.segments->push_back(segment);
        }
        return document;
    };
    struct Case {
        size_t segments, waypoints;
        std::optional<EditDocument::Refused::Why> refused;
        uint64_t found;
    };
    using Why = EditDocument::Refused::Why;
    const std::array<Case, 4> cases{{
        {EditDocument::kMaxSegments, 0, std::nullopt, 0},
        {EditDocument::kMaxSegments + 1, 0, Why::tooManySegments, EditDocument::kMaxSegments + 1},
        {1, EditDocument::kMaxWaypoints, std::nullopt, 0},
        {1, EditDocument::kMaxWaypoints + 1, Why::tooManyWaypoints, EditDocument::kMaxWaypoints + 1},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.segments) + " segments, " + std::to_string(c.waypoints) + " waypoints");
        const auto text = EditDocument::encode(documentWith(c.segments, c.waypoints));
        ASSERT_TRUE(text);
        ASSERT_LE(text->size(), EditDocument::kMaxFileBytes) << "the bounds fit in the file's";
        writeEditFile(*text);
        result = EditDocument::load(folder_.path());
        if (!c.refused) {
            ASSERT_TRUE(std::holds_alternative<EditDocument::Loaded>(result));
            EXPECT_EQ(std::get<EditDocument::Loaded>(result).document.segments->size(), c.segments);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<EditDocument::Refused>(result));
        EXPECT_EQ(std::get<EditDocument::Refused>(result).why, *c.refused);
        EXPECT_EQ(std::get<EditDocument::Refused>(result).found, c.found);
        EXPECT_EQ(fileNames(), std::vector<std::string>{"edit.json"});
        EXPECT_EQ(contents(editFile()), *text);
    }
}

}  // namespace
}  // namespace tavix
