// A backup's entries file refused against a good one of the same size read whole: 6 MB of
// entries of the app's shape, read as one part and in parts side by side. Each refused file is
// the good one with its last entries replaced by the fault, padded to the good one's size: a
// text cut at its end, a last entry the builder rejects, an entry whose sticker list holds
// 50,000 odd values (and a broken key), an entry with 100,000 nested objects in a key the app
// does not know. The table at the end gives each refusal's median over the good read's (target:
// at most 2). Build it in Release:
//   cmake -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build-release --target
//   bench_backup_refusal build-release/bench/bench_backup_refusal --benchmark_repetitions=5
//   --benchmark_enable_random_interleaving=true
#include "bench_ratio.h"

#include <backup/logic/base/backup_item_codec.h>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

class Item : public backup::BackupItem {
public:
    explicit Item(json map)
        : m_map(std::move(map)) {}
    json toMap() const override { return m_map; }
    QStringList imageNameList() const override { return {}; }

private:
    json m_map;
};

// Checks the keys an entry needs and keeps the map, as the app's builder does.
class Builder : public backup::BackupItemBuilder {
public:
    explicit Builder(bool anyThread)
        : m_anyThread(anyThread) {}
    backup::BackupItemPtr fromMap(const json& map) const override {
        for (const char* key : {"id", "datetimekey", "mood", "creationdatetimekey", "lastupdateddatetimekey"})
            if (!map.contains(key) || !map[key].is_number_integer())
                throw std::runtime_error(std::string("TypeError: ") + key);
        for (const char* key : {"title", "content", "images"})
            if (!map.contains(key) || !map[key].is_string())
                throw std::runtime_error(std::string("TypeError: ") + key);
        return std::make_shared<Item>(map);
    }
    bool buildsOnAnyThread() const override { return m_anyThread; }

private:
    bool m_anyThread;
};

json entry(int id) {
    json m;
    m["id"] = id;
    m["datetimekey"] = 1765700000 + id;
    m["mood"] = id % 6;
    m["title"] = "Entry " + std::to_string(id);
    std::string body;
    for (int word = 0; body.size() < 900; ++word)
        body += "word" + std::to_string((id * 7 + word) % 100) + " ";
    m["content"] = json::array({{{"insert", body + "\n"}}}).dump();
    m["images"] = "";
    m["creationdatetimekey"] = 1765700000000 + id;
    m["lastupdateddatetimekey"] = 1765700000500 + id;
    m["style"] = "";
    m["background"] = "paper";
    m["listType"] = "";
    auto stickers = json::array();
    for (int s = 0; s < id % 3; ++s)
        stickers.push_back({{"stickerType", "emoji"},
                            {"stickerId", s + 1},
                            {"stickerNoteId", id},
                            {"stickerPosition", R"({"dx":0.5,"dy":12.0})"},
                            {"stickerRotation", 1.25 * s}});
    m["noteStickersBackupKey"] = stickers;
    m["shouldShowPin"] = 0;
    m["shouldUpdateStickerPosition"] = 1;
    return m;
}

constexpr std::size_t goodBytes = 6u << 20;

std::vector<std::string> goodEntries() {
    std::vector<std::string> entries;
    std::size_t size = 2;
    for (int id = 1; size < goodBytes; ++id) {
        entries.push_back(entry(id).dump());
        size += entries.back().size() + 1;
    }
    return entries;
}

// The good entries, the last ones replaced by `last`, the list padded with spaces to `size`.
QByteArray withLast(const std::vector<std::string>& entries, const std::string& last, std::size_t size) {
    std::string text = "[";
    std::size_t keep = entries.size();
    std::size_t total = 2 + last.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (total + entries[i].size() + 1 > size) {
            keep = i;
            break;
        }
        total += entries[i].size() + 1;
    }
    for (std::size_t i = 0; i < keep; ++i)
        text += entries[i] + ",";
    text += last;
    if (text.size() + 1 < size)
        text.append(size - 1 - text.size(), ' ');
    text += "]";
    return QByteArray::fromStdString(text);
}

struct Files {
    QByteArray good;
    std::vector<QByteArray> refused; // in the order of the measurements below
};

const Files& files() {
    static const Files f = [] {
        Files out;
        const std::vector<std::string> entries = goodEntries();
        std::string good = "[";
        for (std::size_t i = 0; i < entries.size(); ++i)
            good += (i ? "," : "") + entries[i];
        good += "]";
        out.good = QByteArray::fromStdString(good);
        const std::size_t size = good.size();

        out.refused.push_back(out.good.left(out.good.size() - 1)); // cut at its end

        json rejected = entry(999999);
        rejected["creationdatetimekey"] = "soon";
        out.refused.push_back(withLast(entries, rejected.dump(), size));

        const char* odd[] = {"18446744073709551616", "1e-400", "-0", "null", "[]", "{}", R"("")", "true"};
        std::string list = "[";
        for (int i = 0; i < 50000; ++i)
            list += std::string(i ? "," : "") + odd[i % 8];
        list += "]";
        json oddEntry = entry(999998);
        oddEntry["creationdatetimekey"] = "soon";
        oddEntry["noteStickersBackupKey"] = 0;
        std::string oddText = oddEntry.dump();
        const std::string placeholder = R"("noteStickersBackupKey":0)";
        oddText.replace(oddText.find(placeholder), placeholder.size(), R"("noteStickersBackupKey":)" + list);
        out.refused.push_back(withLast(entries, oddText, size));

        std::string deep;
        for (int level = 0; level < 100000; ++level)
            deep += R"({"a":)";
        deep += "1" + std::string(100000, '}');
        std::string deepText = entry(999997).dump();
        deepText.pop_back();
        deepText += R"(,"unknown":)" + deep + "}";
        out.refused.push_back(withLast(entries, deepText, size));
        return out;
    }();
    return f;
}

void BM_ReadGood(benchmark::State& state) {
    const Builder builder(state.range(0) == 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(backup::BackupItemCodec::decode(files().good, builder));
    state.counters["MB"] = double(files().good.size()) / (1 << 20);
}
BENCHMARK(BM_ReadGood)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Refuse(benchmark::State& state) {
    const Builder builder(state.range(1) == 1);
    const QByteArray& bytes = files().refused[std::size_t(state.range(0))];
    for (auto _ : state) {
        try {
            backup::BackupItemCodec::decode(bytes, builder);
            state.SkipWithError("a faulty file was read");
            return;
        } catch (const std::exception&) {
        }
    }
    state.counters["MB"] = double(bytes.size()) / (1 << 20);
}
BENCHMARK(BM_Refuse)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const char* faults[] = {"cut at its end", "last entry rejected", "50,000 odd values",
                            "100,000 deep objects"};
    std::vector<benchratio::Row> rows;
    for (int parts = 0; parts < 2; ++parts)
        for (int fault = 0; fault < 4; ++fault)
            rows.push_back({std::string(faults[fault]) + (parts ? " (parts)" : ""),
                            "BM_Refuse/" + std::to_string(fault) + "/" + std::to_string(parts),
                            "BM_ReadGood/" + std::to_string(parts), 2.0});
    benchratio::Reporter reporter(rows);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
