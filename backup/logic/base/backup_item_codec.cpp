#include "backup_item_codec.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace backup {
namespace {
using json = nlohmann::ordered_json;
using Span = std::pair<const char*, const char*>;

// Elements per reading thread, at least: fewer are not worth a thread.
constexpr std::size_t elementsPerThread = 512;
constexpr unsigned maxThreads = 8;
// Items each thread writes at a time: a window of them all is held as text.
constexpr std::size_t itemsPerRunOfAWindow = 128;

// How many threads work on `count` elements, each on a run of them.
unsigned threadsFor(std::size_t count) {
    const std::size_t cores = std::clamp(std::thread::hardware_concurrency(), 1u, maxThreads);
    return unsigned(std::clamp<std::size_t>(count / elementsPerThread, 1, cores));
}

// Runs `work(run)` for each run, the first on the calling thread; rethrows what the first run
// that failed threw, once all have ended.
template <typename Work> void inParallel(unsigned runs, Work work) {
    std::vector<std::exception_ptr> failures(runs);
    const auto guarded = [&](unsigned run) {
        try {
            work(run);
        } catch (...) {
            failures[run] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned run = 1; run < runs; ++run)
        helpers.emplace_back(guarded, run);
    guarded(0);
    for (auto& helper : helpers)
        helper.join();
    for (const auto& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where each element of a JSON list of objects is, found without parsing the elements; none
// for any other text. An element found here may still be broken inside: it is parsed later.
std::optional<std::vector<Span>> objectSpans(const char* at, const char* end) {
    const auto skipSpace = [&] {
        while (at < end && isSpace(*at))
            ++at;
    };
    std::vector<Span> spans;
    skipSpace();
    if (at == end || *at != '[')
        return std::nullopt;
    ++at;
    skipSpace();
    if (at < end && *at == ']') {
        ++at;
        skipSpace();
        return at == end ? std::optional(std::move(spans)) : std::nullopt;
    }
    while (true) {
        if (at == end || *at != '{')
            return std::nullopt;
        const char* start = at;
        int depth = 0;
        bool inString = false;
        for (; at < end; ++at) {
            const char c = *at;
            if (inString) {
                if (c == '\\') {
                    if (++at == end)
                        return std::nullopt;
                } else if (c == '"') {
                    inString = false;
                }
            } else if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                break;
            }
        }
        if (at == end)
            return std::nullopt;
        spans.emplace_back(start, ++at);
        skipSpace();
        if (at == end)
            return std::nullopt;
        if (*at == ']') {
            ++at;
            skipSpace();
            return at == end ? std::optional(std::move(spans)) : std::nullopt;
        }
        if (*at != ',')
            return std::nullopt;
        ++at;
        skipSpace();
    }
}

// The elements of `spans` read by several threads at once, each a run of them; the items in
// their order. None when an element is no JSON: the careful reader then names the fault.
std::optional<BackupItemList> decodeSpans(const std::vector<Span>& spans, const BackupItemBuilder& builder) {
    BackupItemList items(spans.size());
    std::atomic<bool> broken{false};
    const unsigned threads = threadsFor(spans.size());
    std::vector<std::exception_ptr> faults(threads); // each run's first rejected element
    const auto readRun = [&](unsigned run) {
        const std::size_t first = spans.size() * run / threads;
        const std::size_t last = spans.size() * (run + 1) / threads;
        for (std::size_t i = first; i < last && !broken; ++i) {
            json map;
            try {
                map = json::parse(spans[i].first, spans[i].second);
            } catch (const json::exception&) {
                broken = true;
                return;
            }
            // After a rejected element the rest are only checked: broken text still counts first.
            if (faults[run])
                continue;
            try {
                items[i] = builder.fromMap(map);
            } catch (...) {
                faults[run] = std::current_exception();
            }
        }
    };
    inParallel(threads, readRun);
    if (broken)
        return std::nullopt;
    for (const auto& fault : faults) // in the runs' order: the first rejected element
        if (fault)
            std::rethrow_exception(fault);
    return items;
}

// One element after the other, in a single pass over the text.
BackupItemList decodeInOrder(const QByteArray& bytes, const BackupItemBuilder& builder) {
    // A large backup is far larger as a whole JSON tree than as items: each element is built
    // on its own, handed to the builder and dropped before the next one is read. The first
    // fault is kept and the rest only checked, so a broken text still wins over a bad element.
    BackupItemList items;
    std::exception_ptr fault;
    bool rootIsList = false;
    const json::parser_callback_t onEvent = [&](int depth, json::parse_event_t event, json& parsed) {
        using Event = json::parse_event_t;
        if (depth == 0) {
            if (event == Event::array_start)
                rootIsList = true;
            else if ((event == Event::object_start || event == Event::value) && !fault)
                fault = std::make_exception_ptr(
                    BackupFormatError("FormatException: the entries file is not a list"));
            return true;
        }
        if (depth > 1)
            return true;
        if (!rootIsList || fault)
            return false;
        switch (event) {
        case Event::object_start:
            return true;
        case Event::object_end:
            try {
                items.push_back(builder.fromMap(parsed));
            } catch (...) {
                fault = std::current_exception();
            }
            return false;
        case Event::array_start:
        case Event::value:
            fault = std::make_exception_ptr(
                BackupFormatError("TypeError: an element of the entries file is not a map"));
            return false;
        default:
            return false;
        }
    };
    try {
        json::parse(bytes.constBegin(), bytes.constEnd(), onEvent);
    } catch (const nlohmann::json::exception& e) {
        throw BackupFormatError(std::string("FormatException: ") + e.what());
    }
    if (fault)
        std::rethrow_exception(fault);
    return items;
}

} // namespace

QByteArray BackupItemCodec::encode(const BackupItemList& items) {
    QByteArray bytes;
    encode(items, [&bytes](std::string_view piece) { bytes.append(piece.data(), qsizetype(piece.size())); });
    return bytes;
}

void BackupItemCodec::encode(const BackupItemList& items,
                             const std::function<void(std::string_view)>& write) {
    // A compact JSON array is its elements' own compact texts between brackets, comma-separated.
    // The texts of a window of items are made by several threads, each a run of them, and
    // written in order: only one window's text is held at a time.
    write("[");
    const unsigned threads = threadsFor(items.size());
    const std::size_t window = std::size_t(threads) * itemsPerRunOfAWindow;
    std::vector<std::string> texts(threads);
    for (std::size_t start = 0; start < items.size(); start += window) {
        const std::size_t count = std::min(window, items.size() - start);
        inParallel(threads, [&](unsigned run) {
            std::string& text = texts[run];
            text.clear();
            for (std::size_t i = start + count * run / threads; i < start + count * (run + 1) / threads; ++i) {
                if (i)
                    text += ',';
                text += items[i]->toMap().dump();
            }
        });
        for (const std::string& text : texts)
            if (!text.empty())
                write(text);
    }
    write("]");
}

BackupItemList BackupItemCodec::decode(const QByteArray& bytes, const BackupItemBuilder& builder) {
    // A list of objects, as every entries file is, is split at its elements and read by
    // several threads; any other text, or an element that is no JSON, is read again in
    // order to say what is wrong with it.
    if (const auto spans = objectSpans(bytes.constBegin(), bytes.constEnd()))
        if (auto items = decodeSpans(*spans, builder))
            return std::move(*items);
    return decodeInOrder(bytes, builder);
}

} // namespace backup
