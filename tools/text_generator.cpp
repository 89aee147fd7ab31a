// Makes the typed text interface of the app from its JSON text tables.
//
//   text_generator <data dir> <output dir>
//
// The data dir holds locales.json (the locales in lookup order, and the locales that answer
// with another locale's texts) and one <locale>.json table per other locale: an object from key
// to text, en.json being the complete reference. Output, in the output dir:
//   app_localizations.h/.cpp     the abstract interface, the key list and the lookup
//   app_localizations_<l>.h/.cpp one class per locale ("zh_TW" extends "zh")
//   texts.h                      the QML face: one property per key
//   stamp                        touched on every run
// A file is rewritten only when its text changes, so editing one table recompiles one locale.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

struct Locale {
    std::string code;     // "en", "zh_TW"
    std::string language; // "zh"
    std::string country;  // "TW" or ""
    std::string suffix;   // "ZhTw"
    std::string fileStem; // "app_localizations_zh_tw"
    std::string parent;   // code of the class it extends, "" for the interface itself
    bool ownTable = true; // false: answers every key with the parent's texts
};

struct Key {
    std::string name;       // as in the tables
    std::string identifier; // the getter's name in C++ and QML
};

[[noreturn]] void fail(const std::string& message) {
    throw std::runtime_error(message);
}

// Words a getter cannot be called in C++ or in QML; such keys get a trailing underscore.
const std::set<std::string>& reservedWords() {
    static const std::set<std::string> words = {
        // C++
        "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
        "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval",
        "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype",
        "default", "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern",
        "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace",
        "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected",
        "public", "register", "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
        "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local", "throw",
        "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void",
        "volatile", "wchar_t", "while", "xor", "xor_eq",
        // Qt macros and QML / JavaScript
        "signals", "slots", "emit", "foreach", "forever", "await", "debugger", "function", "in", "instanceof",
        "let", "null", "super", "typeof", "undefined", "var", "with", "yield", "arguments", "eval"};
    return words;
}

// Members of the QML face that are not catalogue keys.
const std::set<std::string>& textsMembers() {
    static const std::set<std::string> members = {"locale",
                                                  "setLocale",
                                                  "localeChanged",
                                                  "isAmPmTimeFormat",
                                                  "firstDayOfWeek",
                                                  "ok",
                                                  "backupDataDialogDescription",
                                                  "entries",
                                                  "moods",
                                                  "format",
                                                  "strings",
                                                  "objectName",
                                                  "objectNameChanged",
                                                  "parent",
                                                  "destroyed",
                                                  "deleteLater",
                                                  "metaObject"};
    return members;
}

std::string snakeLower(const std::string& code) {
    std::string out = code;
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string classSuffix(const std::string& code) {
    std::string out;
    bool upper = true;
    for (char c : code) {
        if (c == '_') {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                     : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        upper = false;
    }
    return out;
}

bool isIdentifier(const std::string& s) {
    if (s.empty() || !(std::islower(static_cast<unsigned char>(s[0]))))
        return false;
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// A C++ narrow literal holding the UTF-8 text; QStringLiteral makes it UTF-16 at compile time.
std::string literal(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

Json readJson(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot read " + path.string());
    try {
        return Json::parse(in);
    } catch (const std::exception& e) {
        fail(path.string() + ": " + e.what());
    }
}

void writeIfChanged(const fs::path& path, const std::string& text) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::stringstream old;
            old << in.rdbuf();
            if (old.str() == text)
                return;
        }
    }
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out)
            fail("cannot write " + temp.string());
    }
    fs::rename(temp, path);
}

const char* kBanner = "// Generated by text_generator from app/localizations/data. Do not edit.\n";

class Generator {
public:
    Generator(fs::path dataDir, fs::path outDir)
        : m_dataDir(std::move(dataDir))
        , m_outDir(std::move(outDir)) {}

    void run() {
        readLocales();
        readTables();
        fs::create_directories(m_outDir);
        writeInterface();
        for (const Locale& l : m_locales)
            writeLocale(l);
        writeLookup();
        writeTexts();
        std::ofstream(m_outDir / "stamp", std::ios::trunc) << "done\n";
    }

private:
    void readLocales() {
        const Json meta = readJson(m_dataDir / "locales.json");
        const Json inherits = meta.value("inherits", Json::object());
        for (const auto& item : meta.at("locales")) {
            Locale l;
            l.code = item.get<std::string>();
            const auto sep = l.code.find('_');
            l.language = l.code.substr(0, sep);
            l.country = sep == std::string::npos ? "" : l.code.substr(sep + 1);
            l.suffix = classSuffix(l.code);
            l.fileStem = "app_localizations_" + snakeLower(l.code);
            if (inherits.contains(l.code)) {
                l.ownTable = false;
                l.parent = inherits.at(l.code).get<std::string>();
            } else if (!l.country.empty()) {
                l.parent = l.language;
            }
            m_locales.push_back(l);
        }
        if (m_locales.empty() || m_locales.front().code != "en")
            fail("locales.json: the first locale must be \"en\", the reference table");
        for (const Locale& l : m_locales) {
            if (!l.parent.empty() && !find(l.parent))
                fail("locales.json: " + l.code + " extends unknown locale " + l.parent);
        }
    }

    void readTables() {
        const Json en = readJson(m_dataDir / "en.json");
        if (!en.is_object() || en.empty())
            fail("en.json: expected an object of texts");
        std::set<std::string> identifiers;
        for (const auto& [name, text] : en.items()) {
            if (!text.is_string())
                fail("en.json: the text of " + name + " is not a string");
            Key key{name, reservedWords().count(name) ? name + "_" : name};
            if (!isIdentifier(key.identifier))
                fail("en.json: " + name + " cannot be a getter name");
            if (textsMembers().count(key.identifier))
                fail("en.json: " + name + " clashes with a member of the QML face");
            if (!identifiers.insert(key.identifier).second)
                fail("en.json: two keys make the getter " + key.identifier);
            m_keys.push_back(key);
        }
        for (const Locale& l : m_locales) {
            if (!l.ownTable)
                continue;
            const Json table = l.code == "en" ? en : readJson(m_dataDir / (l.code + ".json"));
            if (!table.is_object())
                fail(l.code + ".json: expected an object of texts");
            std::vector<std::string> problems;
            for (const Key& k : m_keys) {
                if (!table.contains(k.name))
                    problems.push_back("missing key " + k.name);
                else if (!table.at(k.name).is_string())
                    problems.push_back("the text of " + k.name + " is not a string");
            }
            for (const auto& [name, text] : table.items()) {
                if (!en.contains(name))
                    problems.push_back("key " + name + " is not in en.json");
            }
            if (!problems.empty()) {
                std::string message = l.code + ".json:";
                for (const auto& p : problems)
                    message += "\n  " + p;
                fail(message);
            }
            auto& texts = m_texts[l.code];
            for (const Key& k : m_keys)
                texts.push_back(table.at(k.name).get<std::string>());
        }
    }

    const Locale* find(const std::string& code) const {
        for (const Locale& l : m_locales)
            if (l.code == code)
                return &l;
        return nullptr;
    }

    std::string className(const std::string& code) const { return "AppLocalizations" + find(code)->suffix; }

    void writeInterface() {
        std::ostringstream h;
        h << kBanner << "#pragma once\n\n#include <QString>\n\n#include <array>\n#include <memory>\n\n"
          << "namespace diary {\nstruct LocaleId;\n}\n\nnamespace diary::gen {\n\n"
          << "// The texts of one locale, one getter per catalogue key. Implementations hold no state.\n"
          << "class AppLocalizations {\npublic:\n    virtual ~AppLocalizations() = default;\n\n";
        for (const Key& k : m_keys)
            h << "    virtual QString " << k.identifier << "() const = 0;\n";
        h << "};\n\n"
          << "// A catalogue key with its getter, in catalogue order.\n"
          << "struct TextKey {\n    const char* key;\n    QString (AppLocalizations::*text)() const;\n};\n\n"
          << "extern const std::array<TextKey, " << m_keys.size() << "> kTextKeys;\n\n"
          << "// The texts of a locale whose codes are canonical. Throws platform::Exception for a\n"
          << "// language that has no table.\n"
          << "std::shared_ptr<const AppLocalizations> lookupAppLocalizations(const LocaleId& locale);\n\n"
          << "} // namespace diary::gen\n";
        writeIfChanged(m_outDir / "app_localizations.h", h.str());
    }

    void writeLocale(const Locale& l) {
        const std::string base = l.parent.empty() ? "AppLocalizations" : className(l.parent);
        const std::string baseHeader =
            l.parent.empty() ? "app_localizations.h" : find(l.parent)->fileStem + ".h";
        std::ostringstream h;
        h << kBanner << "#pragma once\n\n#include \"localizations/gen/" << baseHeader << "\"\n\n"
          << "namespace diary::gen {\n\n";
        if (!l.ownTable) {
            h << "// Answers every key with the texts of " << l.parent << ".\n"
              << "class " << className(l.code) << " : public " << base << " {};\n";
        } else {
            h << "class " << className(l.code) << " : public " << base << " {\npublic:\n";
            for (const Key& k : m_keys)
                h << "    QString " << k.identifier << "() const override;\n";
            h << "};\n";
        }
        h << "\n} // namespace diary::gen\n";
        writeIfChanged(m_outDir / (l.fileStem + ".h"), h.str());

        if (!l.ownTable)
            return;
        std::ostringstream c;
        c << kBanner << "#include \"localizations/gen/" << l.fileStem << ".h\"\n\nnamespace diary::gen {\n\n";
        const auto& texts = m_texts.at(l.code);
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            c << "QString " << className(l.code) << "::" << m_keys[i].identifier << "() const\n{\n"
              << "    return QStringLiteral(" << literal(texts[i]) << ");\n}\n\n";
        }
        c << "} // namespace diary::gen\n";
        writeIfChanged(m_outDir / (l.fileStem + ".cpp"), c.str());
    }

    void writeLookup() {
        std::ostringstream c;
        c << kBanner << "#include \"localizations/gen/app_localizations.h\"\n\n";
        for (const Locale& l : m_locales)
            c << "#include \"localizations/gen/" << l.fileStem << ".h\"\n";
        c << "#include \"localizations/locale_id.h\"\n\n#include \"async/errors.h\"\n\n"
          << "namespace diary::gen {\n\n"
          << "const std::array<TextKey, " << m_keys.size() << "> kTextKeys = {{\n";
        for (const Key& k : m_keys)
            c << "    {\"" << k.name << "\", &AppLocalizations::" << k.identifier << "},\n";
        c << "}};\n\n"
          << "std::shared_ptr<const AppLocalizations> lookupAppLocalizations(const LocaleId& locale)\n{\n"
          << "    const QString& language = locale.languageCode;\n"
          << "    const QString& country = locale.countryCode;\n"
          << "    // Language and country first; a country without a table of its own falls through to\n"
          << "    // its language.\n";
        // Tables of a language and country, grouped by language in table order.
        std::vector<std::string> languages;
        for (const Locale& l : m_locales)
            if (!l.country.empty() &&
                std::find(languages.begin(), languages.end(), l.language) == languages.end())
                languages.push_back(l.language);
        for (const std::string& language : languages) {
            c << "    if (language == QLatin1String(\"" << language << "\")) {\n";
            for (const Locale& l : m_locales) {
                if (l.language == language && !l.country.empty()) {
                    c << "        if (country == QLatin1String(\"" << l.country << "\"))\n"
                      << "            return std::make_shared<" << className(l.code) << ">();\n";
                }
            }
            c << "    }\n";
        }
        c << "    // Then the language alone.\n";
        for (const Locale& l : m_locales) {
            if (l.country.empty()) {
                c << "    if (language == QLatin1String(\"" << l.language << "\"))\n"
                  << "        return std::make_shared<" << className(l.code) << ">();\n";
            }
        }
        c << "    throw platform::Exception(\"AppLocalizations.delegate failed to load unsupported locale "
             "\\\"\"\n"
          << "                              + locale.toString().toStdString()\n"
          << "                              + \"\\\". This is likely an issue with the text generator: "
             "please report \"\n"
          << "                                \"it together with the locale and the text tables that were "
             "used.\");\n"
          << "}\n\n} // namespace diary::gen\n";
        writeIfChanged(m_outDir / "app_localizations.cpp", c.str());
    }

    void writeTexts() {
        std::ostringstream h;
        h << kBanner << "#pragma once\n\n#include \"localizations/gen/app_localizations.h\"\n\n"
          << "#include <QObject>\n#include <QString>\n#include <QStringList>\n\n"
          << "namespace diary {\n\n"
          << "// The texts of the current locale for QML, one property per catalogue key, all notified\n"
          << "// by localeChanged. It follows every load of the localization scope.\n"
          << "class Texts : public QObject {\n    Q_OBJECT\n"
          << "    Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)\n"
          << "    Q_PROPERTY(bool isAmPmTimeFormat READ isAmPmTimeFormat NOTIFY localeChanged)\n"
          << "    Q_PROPERTY(int firstDayOfWeek READ firstDayOfWeek NOTIFY localeChanged)\n"
          << "    Q_PROPERTY(QString ok READ ok NOTIFY localeChanged)\n"
          << "    Q_PROPERTY(QString backupDataDialogDescription READ backupDataDialogDescription NOTIFY "
             "localeChanged)\n";
        for (const Key& k : m_keys)
            h << "    Q_PROPERTY(QString " << k.identifier << " READ " << k.identifier
              << " NOTIFY localeChanged)\n";
        h << "\npublic:\n"
          << "    // Loads the device's locale when nothing is loaded yet.\n"
          << "    explicit Texts(QObject* parent = nullptr);\n    ~Texts() override;\n\n"
          << "    // The resolved locale, e.g. \"zh_CN\".\n    QString locale() const;\n"
          << "    // Resolves a device locale (\"de_AT\", \"en-GB\") and loads it.\n"
          << "    Q_INVOKABLE void setLocale(const QString& deviceLocale);\n\n"
          << "    bool isAmPmTimeFormat() const;\n    int firstDayOfWeek() const;\n"
          << "    QString ok() const;\n    QString backupDataDialogDescription() const;\n"
          << "    Q_INVOKABLE QString entries(int count) const;\n"
          << "    Q_INVOKABLE QString moods(int count) const;\n"
          << "    // Fills the \"%s\" of a text in order.\n"
          << "    Q_INVOKABLE QString format(const QString& text, const QStringList& values) const;\n\n";
        for (const Key& k : m_keys)
            h << "    QString " << k.identifier << "() const { return strings()->" << k.identifier
              << "(); }\n";
        h << "\nQ_SIGNALS:\n    void localeChanged();\n\nprivate:\n"
          << "    static std::shared_ptr<const gen::AppLocalizations> strings();\n    void "
             "onLoaded();\n};\n\n"
          << "} // namespace diary\n";
        writeIfChanged(m_outDir / "texts.h", h.str());
    }

    fs::path m_dataDir;
    fs::path m_outDir;
    std::vector<Locale> m_locales;
    std::vector<Key> m_keys;
    std::map<std::string, std::vector<std::string>> m_texts;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: text_generator <data dir> <output dir>\n";
        return 2;
    }
    try {
        Generator(argv[1], argv[2]).run();
    } catch (const std::exception& e) {
        std::cerr << "text_generator: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
