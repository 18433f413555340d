// "--test-decode-resilience": seven edit.json texts decoded in memory, then a corrupt edit.json in a
// fresh temporary package that must be reported as corrupt and backed up.
#include "cli/Commands.h"
#include "cli/ReportOutput.h"
#include "model/document/EditDocument.h"
#include "base/files/TempDir.h"
#include "base/files/Uuid.h"
#include "base/json/JsonRead.h"
#include "base/text/Numbers.h"

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavix::cli {
namespace {

// The reason an expectation fails, or none when it holds.
using Verdict = std::optional<std::string>;

struct DecodeCase {
    const char* name;
    const char* json;
    std::function<Verdict(const EditDocument&)> expect;
};

// Shortest decimal that reads back to the same value, with a digit after the point ("2.0", "1.5").
std::string decimal(double value) {
    std::string text = text::formatShortest(value);
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

// ["a", "c"]
std::string idList(const std::vector<EditDocument::Segment>& segments) {
    std::string text = "[";
    for (size_t i = 0; i < segments.size(); ++i) text += (i ? ", \"" : "\"") + segments[i].id + "\"";
    return text + "]";
}

std::vector<DecodeCase> decodeCases() {
    return {
        {"空对象 {}", "{}",
         [](const EditDocument& d) -> Verdict {
             if (d.cursor.style == "箭头" && d.pip.size == 0.22 && d.frame.padding == 0.07) return std::nullopt;
             return "兜底值不对";
         }},
        {"子结构缺字段", R"({"cursor":{"scale":2.0},"pip":{"size":0.4},"ripple":{"opacity":0.5}})",
         [](const EditDocument& d) -> Verdict {
             if (d.cursor.scale != 2.0) return "已有字段没读进来（scale=" + decimal(d.cursor.scale) + "）";
             if (d.cursor.style != "箭头") return "缺失字段没兜底（style=" + d.cursor.style + "）";
             if (d.cursor.smoothing != 0.7) return "缺失字段没兜底（smoothing=" + decimal(d.cursor.smoothing) + "）";
             if (d.pip.size != 0.4 || !d.pip.mirrored) return "pip 兜底不对";
             if (d.ripple.opacity != 0.5 || !d.ripple.stroke) return "ripple 兜底不对";
             return std::nullopt;
         }},
        {"段缺字段", R"({"segments":[{"id":"a","start":1,"end":3}]})",
         [](const EditDocument& d) -> Verdict {
             if (!d.segments || d.segments->size() != 1) return "段丢了";
             const EditDocument::Segment& s = d.segments->front();
             if (s.level == 2.0 && s.deadzone == 0.67 && s.waypoints.empty()) return std::nullopt;
             return "段内兜底不对";
         }},
        {"坏段只丢自己", R"({"segments":[{"id":"a","start":1,"end":3},{"id":"b"},{"id":"c","start":5,"end":7}]})",
         [](const EditDocument& d) -> Verdict {
             if (!d.segments) return "segments 为 nil";
             if (d.segments->size() != 2) return "期望留下 2 段，实际 " + std::to_string(d.segments->size());
             if ((*d.segments)[0].id != "a" || (*d.segments)[1].id != "c")
                 return "留下的段不对：" + idList(*d.segments);
             return std::nullopt;
         }},
        {"未知字段", R"({"cursor":{"style":"光点","glow":9},"futureKey":true})",
         [](const EditDocument& d) -> Verdict {
             if (d.cursor.style == "光点") return std::nullopt;
             return "已知字段没读进来";
         }},
        {"segments 键缺席 = nil", "{}",
         [](const EditDocument& d) -> Verdict {
             if (!d.segments) return std::nullopt;
             return "应为 nil，实际 " + idList(*d.segments);
         }},
        {"segments 为空数组 = []", R"({"segments":[]})",
         [](const EditDocument& d) -> Verdict {
             if (d.segments && d.segments->empty()) return std::nullopt;
             return "应为空数组";
         }},
    };
}

// Judges what loading the corrupt file gave (the backup must exist at the time); gives the failure
// entry, or none when it passed.
std::optional<std::string> judgeCorruptFile(const EditDocument::LoadResult& result) {
    if (std::holds_alternative<EditDocument::Loaded>(result)) {
        printLine("  ✗ 坏文件居然解出来了");
        return "坏文件解码成功";
    }
    if (std::holds_alternative<EditDocument::None>(result)) {
        printLine("  ✗ 坏文件被当成「文件不存在」——下次存盘就会把它覆盖掉");
        return "坏文件被误判为 none";
    }
    if (const auto* refused = std::get_if<EditDocument::Refused>(&result)) {
        printLine("  ✗ 坏文件没读出来：" + refused->error);
        return "坏文件被拒读";
    }
    const auto& corrupt = std::get<EditDocument::Corrupt>(result);
    std::error_code ignored;
    if (corrupt.backup && std::filesystem::exists(*corrupt.backup, ignored)) {
        printLine("  ✓ 坏文件报 corrupt 并已备份为 " + corrupt.backup->filename().string());
        return std::nullopt;
    }
    printLine("  ✗ 报了 corrupt 但没备份成原文件");
    return "坏文件没备份";
}

// The corrupt-file case; gives the failure entry, or none when it passed.
std::optional<std::string> checkCorruptFile() {
    // A fresh folder per run, so that checks running at once never touch each other's file; it is
    // removed once the result is judged.
    const auto temporary = files::userTemporaryFolder();
    if (!temporary) return judgeCorruptFile(EditDocument::None{});  // no folder: nothing to find
    const std::filesystem::path folder = *temporary / ("tavix-decode-" + files::newUuid() + ".recording");
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::ofstream(folder / EditDocument::kFileName, std::ios::binary) << "{ 这不是 JSON";
    const auto verdict = judgeCorruptFile(EditDocument::load(folder));
    std::filesystem::remove_all(folder, ignored);
    return verdict;
}

}  // namespace

int testDecodeResilience() {
    printLine(kRuleLine);
    printLine(" edit.json 解码韧性");
    printLine(kRuleLine);
    std::vector<std::string> failures;
    for (const DecodeCase& c : decodeCases()) {
        const std::string name = c.name;
        try {
            const EditDocument document = EditDocument::decode(c.json);
            if (const Verdict reason = c.expect(document)) {
                printLine("  ✗ " + name + "：" + *reason);
                failures.push_back(name + "：" + *reason);
            } else {
                printLine("  ✓ " + name);
            }
        } catch (const std::exception& error) {  // json::DecodeError, or anything the parser throws
            printLine("  ✗ " + name + "：整份解不出——" + error.what());
            failures.push_back(name + "：整份文档解码失败");
        }
    }
    if (auto failure = checkCorruptFile()) failures.push_back(*failure);

    return printSelfCheckSummary("全部通过", failures);
}

}  // namespace tavix::cli
