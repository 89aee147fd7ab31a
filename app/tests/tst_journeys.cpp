// Random user journeys against a reference diary kept in plain C++: entries are made and edited
// through the note screen's state holder and controller (photos from the photo button, dates
// from the date button's dialogs), backups and restores go through the engine's flows with their
// dialogs answered, "Delete data from phone" and "Delete backup data" through the delete-data
// screen's controller, and a restart builds a new root over the same data folder, as a new
// process's start does. After every step the store read back as a restore reads it, the photo folder
// and the container must be what the reference says. A failing seed is shrunk by dropping steps
// and printed as the shortest sequence that still fails.
//
// The seeds, steps and minutes come from the environment as journey_driver.h says
// (tools/run_journeys.sh runs it for an hour).
#include "app_models.h"
#include "app_root_fixture.h"
#include "backup/diary_backup_dependencies.h"
#include "locator/dependencies.h"
#include "host_channels/native_image_plugin.h"
#include "repository/notes_model.h"
#include "day_preview/note_day_preview_list_model.h"
#include "repository/sqlite_database_provider.h"
#include "root/splash/splash_screen_controller.h"
#include "secure_access/in_memory_secure_store.h"
#include "secure_access/secure_access_model.h"
#include "service/preferences_service.h"
#include "tst_killed_child_support.h"
#include "full_disk.h"
#include "journey_driver.h"
#include "note_screen_cubit.h"
#include "service/templates/template_string.h"
#include "note_screen_controller.h"
#include "image_selection_config.h"
#include "delete_data/delete_data_screen_controller.h"
#include "widgets/dialogs/selector_dialog_state.h"
#include "widgets/dialogs/calendar_date_selector_dialog_state.h"
#include "widgets/pickers/time_picker_state.h"
#include "navigation/dialog_layer_model.h"
#include "first_run/sign_in/sign_in_screen_controller.h"
#include "navigation/navigator.h"
#include "common/toast_host.h"
#include "pin/pin_screen_controller.h"
#include "secure_access/pin_screens_controllers.h"
#include "widgets/pin/pin_controller.h"
#include "util/image_helper.h"
#include "themes/theme_notifier.h"
#include "themes/diary_colors.h"

#include <QCborArray>
#include <QCborMap>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSettings>
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#endif
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextDocument>
#include <QTest>
#include <QPointer>
#include <QVariantMap>
#include <SQLiteCpp/Database.h>
#include <sqlite3.h>
#include <async/errors.h>
#include <backup/logic/backup_model.h>
#include <backup/logic/base/cloud_storage.h>
#include <backup/ui/dialogs/backup_dialogs.h>
#include <backup/ui/dialogs/load_state_dialog_state.h>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>
#include <backup/ui/screens/backup_flows.h>
#include <backup/ui/screens/backup_sign_and_configure_service.h>
#include <cloud/fault_injecting_container.h>
#include <cloud/folder_container.h>
#include <locator/service_locator.h>
#include <storage/atomic_file.h>
#include <storage/key_value_store.h>
#include <backup/logic/base/base_cloud_storage.h>
#include <preferences_service.h>
#include <paths/app_paths.h>
#include <time/clock.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <chrono>
#include <deque>
#include <thread>
#include <optional>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;

namespace {

const QString imageChannel = QString::fromLatin1(NativeImagePlugin::channelName);
const QString nativeChannel = QString::fromLatin1(NativeInteraction::channelName);

// A morning, so that a journey's hours stay on one day.
QDateTime journeyStart() {
    return QDateTime(QDate(2025, 3, 10), QTime(8, 0));
}

QString containerRoot() {
    return platform::AppPaths::root() + QStringLiteral("/journey-container");
}
QString pickerFolder() {
    return platform::AppPaths::root() + QStringLiteral("/journey-picker");
}
QString keyringFile() {
    return platform::AppPaths::root() + QStringLiteral("/journey-keyring.ini");
}
QString databasePath() {
    return platform::AppPaths::root() + QStringLiteral("/journey.db");
}
// A file of the user's own in the container, which no operation may touch.
QString userFile() {
    return containerRoot() + QStringLiteral("/My notes.txt");
}
const QByteArray userFileText = "mine, not the app's";

// An entry's first word, which tells it apart.
QString tokenOf(const QString& text) {
    return text.section(QRegularExpression(QStringLiteral("\\s")), 0, 0);
}

QString hashOf(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(8));
}

QString fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("missing");
    return hashOf(f.readAll());
}

// ---- the reference diary

// A list of looks written as runs: "3x a, 2x b" for a, a, a, b, b.
QString runsOf(const QStringList& looks) {
    QStringList runs;
    for (qsizetype i = 0; i < looks.size();) {
        qsizetype j = i;
        while (j < looks.size() && looks[j] == looks[i])
            ++j;
        runs << QStringLiteral("%1x %2").arg(j - i).arg(looks[i]);
        i = j;
    }
    return runs.join(QStringLiteral(", "));
}

// What the text's formatting comes to, character by character (font, size, colour) and line by
// line (alignment, list), each as runs; "-" for an attribute a character or line lacks.
QString formattingText(const QStringList& characters, const QStringList& lines) {
    return QStringLiteral("characters: %1; lines: %2").arg(runsOf(characters), runsOf(lines));
}

// The formatting a stored delta gives its text.
QString formattingOf(const QString& content) {
    QStringList characters, lines;
    for (const QJsonValue& op : QJsonDocument::fromJson(content.toUtf8()).array()) {
        const QJsonValue insert = op.toObject().value(QStringLiteral("insert"));
        const QJsonObject attributes = op.toObject().value(QStringLiteral("attributes")).toObject();
        const auto value = [&](const char* key) {
            const QJsonValue v = attributes.value(QLatin1String(key));
            return v.isUndefined() || v.isNull() ? QStringLiteral("-") : v.toVariant().toString();
        };
        const QString look = QStringList{value("font"), value("size"), value("color")}.join(u'/');
        if (!insert.isString()) {
            characters << QStringLiteral("embed ") + look;
            continue;
        }
        for (const QChar c : insert.toString()) {
            if (c == u'\n')
                lines << value("align") + u'/' + value("list");
            else
                characters << look;
        }
    }
    return formattingText(characters, lines);
}

// The font family the "font" attribute names for a font style.
QString fontFamily(const QString& style) {
    static const QHash<QString, QString> families{
        {QStringLiteral("base"), QStringLiteral("Nunito")},         {QStringLiteral("bold"), QStringLiteral("Nunito-Bold")},
        {QStringLiteral("italic"), QStringLiteral("Nunito-Italic")}, {QStringLiteral("dmSerif"), QStringLiteral("DMSerifDisplay")},
        {QStringLiteral("lora"), QStringLiteral("Lora")},           {QStringLiteral("merienda"), QStringLiteral("Merienda")},
        {QStringLiteral("special"), QStringLiteral("SpecialElite")}, {QStringLiteral("gloria"), QStringLiteral("GloriaHallelujah")},
        {QStringLiteral("berkshire"), QStringLiteral("BerkshireSwash")}, {QStringLiteral("caveat"), QStringLiteral("Caveat")},
        {QStringLiteral("garamond"), QStringLiteral("EBGaramond")}, {QStringLiteral("slab"), QStringLiteral("RobotoSlab")}};
    return families.value(style, QStringLiteral("?") + style);
}
// The face a template's questions keep while the entry has the base font style.
const QString questionFamily = QStringLiteral("Nunito-SemiBold");

// The value of the "color" attribute the app's theme gives a text colour.
QString colourValue(const QString& name) {
    const DiaryColors& colours = ThemeNotifier::instance().value().colors();
    const QHash<QString, QColor> byName{{QStringLiteral("textPrimary"), colours.textPrimary},
                                        {QStringLiteral("textTertiary"), colours.textTertiary},
                                        {QStringLiteral("purple"), colours.purpleText},
                                        {QStringLiteral("pink"), colours.pinkText},
                                        {QStringLiteral("green"), colours.greenText},
                                        {QStringLiteral("red"), colours.redText}};
    return byName.contains(name) ? u'#' + QString::number(byName.value(name).rgba(), 16) : QStringLiteral("?") + name;
}

// The test's zone (Europe/Berlin) written out for the years the journeys reach: summer time
// (+02:00) from the night its clock jumps from 02:00 to 03:00 to the night it goes back from 03:00
// to 02:00 and shows that hour twice; winter time (+01:00) around it.
struct ClockChanges {
    int year;
    QDate toSummer, toWinter;
};
const ClockChanges berlinChanges[] = {{2024, QDate(2024, 3, 31), QDate(2024, 10, 27)},
                                      {2025, QDate(2025, 3, 30), QDate(2025, 10, 26)}};
constexpr int winterOffset = 3600, summerOffset = 7200;

// The local time a wall-clock reading picked for `day` stands for: a reading in the skipped
// hour moves on by that hour (02:30 becomes 03:30 +02:00), one in the doubled hour is its first
// pass (02:30 +02:00, not +01:00). Invalid for a year the table lacks.
QDateTime berlinTime(const QDate& day, const QTime& wall) {
    const auto changes = std::find_if(std::cbegin(berlinChanges), std::cend(berlinChanges),
                                      [&](const ClockChanges& c) { return c.year == day.year(); });
    if (changes == std::cend(berlinChanges))
        return {};
    const QTime two(2, 0), three(3, 0);
    if (day == changes->toSummer && wall >= two)
        return QDateTime(day, wall < three ? wall.addSecs(3600) : wall, Qt::OffsetFromUTC, summerOffset);
    if (day == changes->toWinter)
        return QDateTime(day, wall, Qt::OffsetFromUTC, wall < three ? summerOffset : winterOffset);
    const bool summer = day > changes->toSummer && day < changes->toWinter;
    return QDateTime(day, wall, Qt::OffsetFromUTC, summer ? summerOffset : winterOffset);
}

struct RefSticker {
    qint64 id = 0;
    QString type;
    double rotation = 0;
    // Where the editor put it on the page, relative to the content area.
    QPointF position;
};

// The content area the journeys' editor lays out (width, height).
constexpr double contentWidth = 358, contentHeight = 600;
// Where a placed sticker goes: a third across, a twelfth down the content area.
const QPointF placedAt(contentWidth / 3 / contentWidth, contentHeight / 12 / contentHeight);
// Where a drag to `point` puts a sticker: the box's centre offset taken off.
QPointF draggedTo(QPointF point) {
    return {(point.x() - 55.0) / contentWidth, (point.y() - 55.0) / contentHeight};
}

struct RefEntry {
    QString token; // first word of the text, never edited: tells the entry apart
    QString title;
    QString text;
    int mood = 0;
    // The local date and time shown, and the offset from UTC they are read with: the hour a
    // clock shows twice is told apart by its offset alone.
    QDate date;
    QTime time;
    int offset = 0;
    qint64 created = 0, updated = 0; // the creation and last-update keys
    QString background = QStringLiteral("empty"), listType;
    QString fontSize = QStringLiteral("h2"), fontStyle = QStringLiteral("base"),
            textColor = QStringLiteral("textPrimary"), alignment = QStringLiteral("start");
    QSet<int> listLines; // the text's lines (from 0) that are list lines
    // The spans (start, length) of the text in a template question's face.
    QList<std::pair<qsizetype, qsizetype>> questions;
    bool pinFlag = false;      // the entry asks for the PIN (a friend's profile)
    QStringList photos;     // content hashes in order
    QList<RefSticker> stickers;

    // A new sticker's id: the time of placing in microseconds, the next free one when taken.
    qint64 newStickerId(const QDateTime& now) const {
        qint64 id = now.toMSecsSinceEpoch() * 1000;
        while (std::any_of(stickers.cbegin(), stickers.cend(), [id](const RefSticker& s) { return s.id == id; }))
            ++id;
        return id;
    }

    // The formatting the style gives the whole text: every character takes its font (but the
    // questions' face), size and colour, every line its alignment.
    QString formatting() const {
        static const QHash<QString, QString> sizes{{QStringLiteral("h1"), QStringLiteral("huge")},
                                                   {QStringLiteral("h2"), QStringLiteral("large")},
                                                   {QStringLiteral("h3"), QStringLiteral("small")}};
        static const QHash<QString, QString> aligns{{QStringLiteral("start"), QStringLiteral("left")},
                                                    {QStringLiteral("center"), QStringLiteral("center")},
                                                    {QStringLiteral("end"), QStringLiteral("right")}};
        const QString rest = u'/' + sizes.value(fontSize) + u'/' + colourValue(textColor);
        const auto inQuestion = [this](qsizetype i) {
            return std::any_of(questions.cbegin(), questions.cend(),
                               [i](const auto& span) { return i >= span.first && i < span.first + span.second; });
        };
        QStringList characters, lines;
        // The text's own lines and the document's last, which its final line break ends.
        for (qsizetype i = 0, line = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == u'\n')
                lines << aligns.value(alignment) + u'/' +
                             (listLines.contains(int(line++)) ? QStringLiteral("ordered") : QStringLiteral("-"));
            else
                characters << (inQuestion(i) ? questionFamily : fontFamily(fontStyle)) + rest;
        }
        return formattingText(characters, lines);
    }

    QString render(const QString& formatting) const {
        QList<RefSticker> byId = stickers;
        std::sort(byId.begin(), byId.end(),
                  [](const RefSticker& x, const RefSticker& y) { return x.id < y.id; });
        QStringList st;
        for (const RefSticker& s : byId)
            st << QStringLiteral("%1:%2/%3@%4,%5")
                      .arg(s.id)
                      .arg(s.type)
                      .arg(s.rotation, 0, 'f', 2)
                      .arg(s.position.x(), 0, 'f', 3)
                      .arg(s.position.y(), 0, 'f', 3);
        QStringList shownPhotos;
        for (const QString& photo : photos)
            shownPhotos << (photo.startsWith(QLatin1String("missing")) ? QStringLiteral("missing") : photo);
        // The plain text has no trailing whitespace; typing goes on after it.
        QString shown = text;
        while (!shown.isEmpty() && shown.back().isSpace())
            shown.chop(1);
        return QStringLiteral("%1|%2|%3|%4|created %5 updated %6|%7|%8|%9")
            .arg(title + (pinFlag ? QStringLiteral(" (PIN)") : QString()), shown)
            .arg(mood)
            .arg(QDateTime(date, time, Qt::OffsetFromUTC, offset).toString(Qt::ISODate))
            .arg(created)
            .arg(updated)
            .arg(background + u'|' + listType,
                 QStringList{fontSize, fontStyle, textColor, alignment}.join(u'/') + u'|' + formatting,
                 QStringLiteral("photos:") + shownPhotos.join(u',') + QStringLiteral("|stickers:") + st.join(u','));
    }
    QString render() const { return render(formatting()); }
};

struct Reference {
    QList<RefEntry> entries;
    std::optional<QString> pin;
    std::optional<QString> previousPin; // the one changed or removed last, which no longer opens
    QList<QList<RefEntry>> backups; // oldest first
    bool signedOut = false;         // from "Delete data from phone" to the next start or sign-in
    // From "Delete data from phone" to the next start the engine's stop requests no longer
    // interrupt: a restore cancelled while the backup is read still sets up the photo
    // download, which stops at its first photo and stays owed until the next start.
    bool interruptionOff = false;
    bool photosOwed = false;
    // The photos such a stopped download may still bring: its first, when the folder lacks it.
    // Which is first is the container's listing order, which the reference does not keep: at
    // most one of these comes down before the next start.
    QSet<QString> stoppedDownload;
    // A new process's start: stop requests interrupt again, and owed photos come down.
    void started() {
        interruptionOff = false;
        stoppedDownload.clear();
        if (std::exchange(photosOwed, false))
            photosRestored(entries);
    }
    // The creation keys of deleted entries: those this process knows, and those it stored (the
    // newest 50 of them), which the next start reads.
    QList<qint64> deleted, storedDeleted;
    // The contents of the photo files in the data folder, and in the container. A photo whose
    // file the user removed by hand is "missing:" and its content.
    QSet<QString> photoFiles, cloudPhotos;

    void backedUp() {
        backups << entries;
        for (const RefEntry& e : entries)
            for (const QString& photo : e.photos)
                if (!photo.startsWith(QLatin1String("missing")))
                    cloudPhotos << photo;
    }
    // Whether a restore has photos to download: the container holds one the folder lacks.
    bool owesPhotos() const {
        return std::any_of(cloudPhotos.cbegin(), cloudPhotos.cend(),
                           [this](const QString& photo) { return !photoFiles.contains(photo); });
    }
    // A restore downloads every photo of the container the data folder lacks (before its
    // entries go in; a start after a killed one goes on with it): a photo removed by hand is
    // back when the container has it.
    void photosRestored(QList<RefEntry>& diary) {
        photoFiles.unite(cloudPhotos);
        stoppedDownload.clear();
        for (RefEntry& e : diary)
            for (QString& photo : e.photos)
                if (photo.startsWith(QLatin1String("missing:")) && cloudPhotos.contains(photo.mid(8)))
                    photo = photo.mid(8);
    }
    int counter = 0;                // makes tokens, titles and pictures unique

    // The process keeps every key since its start and stores the newest 50 of them.
    void deletedEntry(qint64 created) {
        deleted << created;
        storedDeleted = deleted.mid(std::max<qsizetype>(0, deleted.size() - 50));
    }

    // The newest backup merged into the diary: entries it has that the diary lacks come in
    // unless deleted here, and those changed later there than here take its copy.
    void merge(const QList<RefEntry>& backup) {
        for (const RefEntry& b : backup) {
            if (deleted.contains(b.created))
                continue;
            const auto local = std::find_if(entries.begin(), entries.end(),
                                            [&b](const RefEntry& e) { return e.created == b.created; });
            if (local == entries.end())
                entries << b;
            else if (local->updated < b.updated)
                *local = b;
        }
    }

    RefEntry* byToken(const QString& token) {
        for (RefEntry& e : entries)
            if (e.token == token)
                return &e;
        return nullptr;
    }
};

// ---- the steps

enum class Kind {
    newEntry,
    editText,
    editTitle,
    editMood,
    editDate,
    editStyle,
    editList,
    editBackground,
    addSticker,
    moveSticker,
    removeSticker,
    addPhoto,
    deletePhoto,
    deleteEntry,
    search,
    setPin,
    backUp,
    restore,
    deleteDataFromPhone,
    restart,
    killDuringSave,
    killDuringRestore,
    killDuringEdit,
    // Drawn from a stream of their own, so the seeds keep the journeys they had before these.
    killDuringDelete,
    fullDiskDone,
    deleteBackupData,
    removePhotoFile,
    logInAndRestore,
    killDuringBackup,
    useTemplate,
    // Drawn from a third stream: the keyring locks, has its prompt cancelled, goes or is replaced
    // before the user's next PIN action, wipe or start.
    keyringTrouble,
    // Faults of the disk under a backup, a restore, a save or a start: a stream of their own too.
    containerFault,
    settingsUnwritable,
    count
};
constexpr int firstLaterKind = int(Kind::killDuringDelete);
constexpr int firstFaultKind = int(Kind::containerFault);

const char* kindName(Kind k) {
    static const char* names[] = {"newEntry",
                                  "editText",
                                  "editTitle",
                                  "editMood",
                                  "editDate",
                                  "editStyle",
                                  "editList",
                                  "editBackground",
                                  "addSticker",
                                  "moveSticker",
                                  "removeSticker",
                                  "addPhoto",
                                  "deletePhoto",
                                  "deleteEntry",
                                  "search",
                                  "setPin",
                                  "backUp",
                                  "restore",
                                  "deleteDataFromPhone",
                                  "restart",
                                  "killDuringSave",
                                  "killDuringRestore",
                                  "killDuringEdit",
                                  "killDuringDelete",
                                  "fullDiskDone",
                                  "deleteBackupData",
                                  "removePhotoFile",
                                  "logInAndRestore",
                                  "killDuringBackup",
                                  "useTemplate",
                                  "keyringTrouble",
                                  "containerFault",
                                  "settingsUnwritable"};
    return names[int(k)];
}

enum class Leave { done, back, stopped };
QString leaveName(quint32 leave) {
    static const char* names[] = {"Done", "back", "app stopped, then more typing and Done"};
    return QString::fromLatin1(names[leave % 3]);
}

// Numbers drawn at generation and read modulo what exists when the step runs, so a sequence
// with steps dropped still runs.
struct Step {
    Kind kind;
    quint32 a = 0, b = 0, c = 0;
};

// Where the child that saves, edits, deletes or restores is killed: at a row of a table
// ("update:" and "delete:" before the name for those changes), or not at all.
struct KillPoint {
    QString table;
    int row = 0;
    QString name() const {
        return table.isEmpty() ? QStringLiteral("the end (not killed)")
                               : QStringLiteral("row %1 of \"%2\"").arg(row).arg(table);
    }
};

// Picks one of the points the child's work passes (the diary at the time decides which exist),
// so that a kill step always kills where it says.
KillPoint pickKillPoint(quint32 pick, quint32 row, const QList<QPair<QString, int>>& tables) {
    const int options = int(tables.size()) + 1;
    const int i = int(pick % quint32(options));
    if (i == tables.size())
        return {};
    return {tables[i].first, 1 + int(row % quint32(tables[i].second))};
}

QString describe(const Step& s) {
    QString text = QString::fromLatin1(kindName(s.kind));
    switch (s.kind) {
    case Kind::newEntry:
        return text + QStringLiteral(" leave=%1").arg(leaveName(s.c));
    case Kind::search:
        return text + QStringLiteral(" entry#%1 %2%3")
                          .arg(s.a)
                          .arg(s.b % 3 == 0   ? "its first word"
                               : s.b % 3 == 1 ? "its first word in capitals"
                                              : "a word beyond ASCII")
                          .arg(s.c % 2 ? ", then a result edited" : "");
    case Kind::removePhotoFile:
        return text + QStringLiteral(" photo#%1 by hand").arg(s.a);
    case Kind::keyringTrouble: {
        static const char* how[] = {"locked", "its unlock prompt cancelled", "gone", "replaced"};
        return text + QStringLiteral(": the keyring %1 until the next PIN action, wipe or start")
                          .arg(QLatin1String(how[s.a % 4]));
    }
    case Kind::useTemplate:
        return text + QStringLiteral(" entry#%1 template#%2 leave=%3").arg(s.a).arg(s.b % 10).arg(leaveName(s.c));
    case Kind::setPin:
    case Kind::logInAndRestore:
    case Kind::backUp:
    case Kind::deleteBackupData:
    case Kind::deleteDataFromPhone:
    case Kind::restart:
        return text;
    case Kind::killDuringSave:
    case Kind::killDuringRestore:
    case Kind::killDuringBackup:
        return text + QStringLiteral(" point#%1").arg(s.b);
    case Kind::killDuringEdit:
    case Kind::killDuringDelete:
        return text + QStringLiteral(" entry#%1 point#%2").arg(s.a).arg(s.b);
    case Kind::fullDiskDone:
        return text + QStringLiteral(" %1 left by %2, then Done with space")
                          .arg(s.b % 2 ? QStringLiteral("new entry") : QStringLiteral("edit of entry#%1").arg(s.a),
                               leaveName(s.c));
    case Kind::containerFault:
        return text + QStringLiteral(" the container %1 during %2")
                          .arg(s.b % 2 ? QStringLiteral("read-only") : QStringLiteral("full"),
                               s.c % 2 ? QStringLiteral("a restore of backup#%1 from the newest").arg(s.a)
                                       : QStringLiteral("a backup"));
    case Kind::settingsUnwritable: {
        static const char* during[] = {"a new entry's Done", "a backup", "a restore", "a start"};
        return text + QStringLiteral(" during ") + QString::fromLatin1(during[s.b % 4]);
    }
    case Kind::restore: {
        static const char* at[] = {"cancel at the first question", "cancel at the second question",
                                   "cancel under the progress dialog", "go through"};
        const QString when = s.b % 4 != 2 ? QString() : s.b / 4 % 2 ? QStringLiteral(" as the entries go in")
                                                                      : QStringLiteral(" as the backup is read");
        return text + u' ' + QString::fromLatin1(at[s.b % 4]) + when +
               QStringLiteral(", backup#%1 from the newest").arg(s.c);
    }
    default:
        return text + QStringLiteral(" entry#%1 arg=%2 leave=%3").arg(s.a).arg(s.b).arg(leaveName(s.c));
    }
}

// The step as a regression row writes it.
QString rowOf(const Step& s) {
    return QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(kindName(s.kind))).arg(s.a).arg(s.b).arg(s.c);
}

QList<Step> generate(quint32 seed, int count) {
    QRandomGenerator rng(seed);
    // Weights: entry work is most of a user's afternoon.
    static const int weights[] = {6, 4, 2, 2, 2, 2, 2, 2, 4, 3, 2, 4, 3, 2, 1, 1, 3, 3, 1, 2, 1, 1, 1};
    static_assert(std::size(weights) == firstLaterKind);
    int total = 0;
    for (int w : weights)
        total += w;
    QList<Step> steps;
    for (int i = 0; i < count; ++i) {
        int pick = rng.bounded(total);
        int k = 0;
        while (pick >= weights[k])
            pick -= weights[k++];
        steps << Step{Kind(k), rng.generate(), rng.generate(), rng.generate()};
    }
    // The later kinds, about one step in eight, from a stream of their own.
    QRandomGenerator later(seed ^ 0x5eedu);
    static const int laterWeights[] = {2, 2, 1, 1, 2, 1, 2};
    static_assert(std::size(laterWeights) == int(Kind::keyringTrouble) - firstLaterKind);
    int laterTotal = 0;
    for (int w : laterWeights)
        laterTotal += w;
    for (int i = int(steps.size()); i >= 0; --i) {
        if (later.bounded(8) != 0)
            continue;
        int pick = later.bounded(laterTotal), k = 0;
        while (pick >= laterWeights[k])
            pick -= laterWeights[k++];
        steps.insert(i, Step{Kind(firstLaterKind + k), later.generate(), later.generate(), later.generate()});
    }
    // Keyring trouble, about one step in twelve, from a stream of its own: the seeds keep the
    // journeys they had before it, with its steps in between.
    QRandomGenerator keyring(seed ^ 0x6e1u);
    for (int i = int(steps.size()); i >= 0; --i)
        if (keyring.bounded(12) == 0)
            steps.insert(
                i, Step{Kind::keyringTrouble, keyring.generate(), keyring.generate(), keyring.generate()});
    // The disk's faults, about one step in twelve.
    QRandomGenerator faults(seed ^ 0xfa17u);
    for (int i = int(steps.size()); i >= 0; --i) {
        if (faults.bounded(12) != 0)
            continue;
        const int k = firstFaultKind + int(faults.bounded(int(Kind::count) - firstFaultKind));
        steps.insert(i, Step{Kind(k), faults.generate(), faults.generate(), faults.generate()});
    }
    return steps;
}

// ---- the engine's dialogs, answered as a user would

class ScriptedWidgets : public QObject, public backup::BackupWidgets {
    Q_OBJECT
public:
    QCoro::Task<std::optional<QVariant>> showDialog(QUrl dialog, QVariantMap properties, bool) override {
        if (dialog == backup::BackupDialogUrls::textDialogWithCancel()) {
            if (answers.empty()) {
                unexpected << dialog.fileName();
                co_return std::nullopt;
            }
            const bool yes = answers.front();
            answers.pop_front();
            co_return QVariant(yes);
        }
        if (dialog == backup::BackupDialogUrls::loadStateDialog()) {
            progress = qobject_cast<backup::LoadStateDialogState*>(
                properties.value(QStringLiteral("dialogState")).value<QObject*>());
            co_await qCoro(this, &ScriptedWidgets::closed);
            co_return std::nullopt;
        }
        if (messages) {
            const QObject* state = properties.value(QStringLiteral("dialogState")).value<QObject*>();
            *messages << dialog.fileName() + QStringLiteral(": ") +
                             properties.value(QStringLiteral("title")).toString() + QStringLiteral(" - ") +
                             properties.value(QStringLiteral("description")).toString() +
                             (state ? state->property("errorText").toString().section(u'\n', 0, 0)
                                    : QString());
            co_return std::nullopt;
        }
        unexpected << dialog.fileName();
        co_return std::nullopt;
    }
    void closeTopDialog(QVariant) override {
        progress.clear();
        Q_EMIT closed();
    }
    QUrl buttonComponent() const override { return {}; }
    QString toHoursAndMinutes(const QTime& t) const override { return t.toString(); }
    QString toDateAndTime(const QDateTime& d) const override { return d.toString(); }
    void pushNamed(const QString&) override {}
    void pushReplacementNamed(const QString&) override {}
    bool canPop() const override { return false; }
    void pop() override {}

    std::deque<bool> answers;
    QPointer<backup::LoadStateDialogState> progress;
    QStringList unexpected;
    // Where a step that expects a failure's message keeps the dialogs that tell it.
    QStringList* messages = nullptr;

Q_SIGNALS:
    void closed();
};

class Online : public backup::InternetConnection {
public:
    QCoro::Task<bool> isConnected() override { co_return true; }
};

// When the user taps the progress dialog's cancel: while the backup is read from the
// container, or once its entries are being put in the diary.
enum class CancelAt { never, reading, replacing };

// In a child that backs up: the write into the container (1 the first) it stops at, waiting to
// be killed; 0 never.
int stopAtContainerWrite = 0;
// In a child that restores: the photo download (1 the first) it stops at; 0 never.
int stopAtPhotoDownload = 0;

void stopHere() {
    std::printf("%s\n", killed_child::stopLine);
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

void containerWriteStarts() {
    static int writes = 0;
    if (stopAtContainerWrite != 0 && ++writes >= stopAtContainerWrite)
        stopHere();
}

void photoDownloadStarts() {
    static int downloads = 0;
    if (stopAtPhotoDownload != 0 && ++downloads >= stopAtPhotoDownload)
        stopHere();
}

// A batch whose uploads and commits are container writes.
class TappedBatch : public platform::cloud::TransferBatch {
public:
    explicit TappedBatch(platform::cloud::TransferBatchPtr base) : m_base(std::move(base)) {}
    platform::cloud::TransferStreamPtr upload(const QString& localPath, const QString& relativePath) override {
        containerWriteStarts();
        return m_base->upload(localPath, relativePath);
    }
    platform::cloud::TransferStreamPtr download(const QString& relativePath, const QString& localPath) override {
        photoDownloadStarts();
        return m_base->download(relativePath, localPath);
    }
    QCoro::Task<void> commit() override {
        containerWriteStarts();
        return m_base->commit();
    }

private:
    platform::cloud::TransferBatchPtr m_base;
};

// The container, whose first read of a restore is when a "reading" cancel is tapped, and whose
// writes a killed child stops at.
class TappedContainer : public platform::cloud::FolderContainer {
public:
    TappedContainer(std::function<void()> reading)
        : FolderContainer(containerRoot(), true), m_reading(std::move(reading)) {}
    platform::cloud::TransferStreamPtr upload(const QString& localPath, const QString& relativePath) override {
        containerWriteStarts();
        return FolderContainer::upload(localPath, relativePath);
    }
    platform::cloud::TransferStreamPtr uploadFrom(const QString& relativeFolder,
                                                  platform::cloud::FileProducer produce) override {
        containerWriteStarts();
        return FolderContainer::uploadFrom(relativeFolder, std::move(produce));
    }
    platform::cloud::TransferBatchPtr startBatch() override {
        return std::make_shared<TappedBatch>(FolderContainer::startBatch());
    }
    QCoro::Task<QByteArray> read(QString relativePath) override {
        m_reading();
        return FolderContainer::read(std::move(relativePath));
    }
    platform::cloud::TransferStreamPtr download(const QString& relativePath, const QString& localPath) override {
        m_reading();
        photoDownloadStarts();
        return FolderContainer::download(relativePath, localPath);
    }

private:
    std::function<void()> m_reading;
};

// The container the engine holds for a root's life: the tapped folder, or while a fault step
// runs, the same folder behind its faults.
class SwitchedContainer : public platform::cloud::CloudContainer {
public:
    explicit SwitchedContainer(std::shared_ptr<TappedContainer> plain)
        : m_plain(plain)
        , m_faulty(std::make_shared<platform::cloud::FaultInjectingContainer>(std::move(plain))) {}
    // The next writes of `operations` fail as the folder's own writes fail with `cause`.
    void failWrites(const QString& cause, int operations) {
        m_faulty->failWith(QString::fromLatin1(platform::cloud::nativeError),
                           QStringLiteral("Cannot write the file: ") + cause, cause, operations);
        m_faulted = true;
    }
    void heal() {
        m_faulty->reset();
        m_faulted = false;
    }
    QCoro::Task<QList<platform::cloud::CloudFileEntry>> gather() override { return current().gather(); }
    platform::cloud::TransferStreamPtr upload(const QString& localPath,
                                              const QString& relativePath) override {
        return current().upload(localPath, relativePath);
    }
    platform::cloud::TransferStreamPtr uploadFrom(const QString& relativeFolder,
                                                  platform::cloud::FileProducer produce) override {
        return current().uploadFrom(relativeFolder, std::move(produce));
    }
    platform::cloud::TransferStreamPtr download(const QString& relativePath,
                                                const QString& localPath) override {
        return current().download(relativePath, localPath);
    }
    QCoro::Task<QByteArray> read(QString relativePath) override {
        return current().read(std::move(relativePath));
    }
    platform::cloud::TransferBatchPtr startBatch() override { return current().startBatch(); }
    QCoro::Task<void> remove(QString relativePath) override {
        return current().remove(std::move(relativePath));
    }
    QString location() const override { return m_plain->location(); }

private:
    platform::cloud::CloudContainer& current() {
        return m_faulted ? static_cast<platform::cloud::CloudContainer&>(*m_faulty) : *m_plain;
    }
    std::shared_ptr<TappedContainer> m_plain;
    std::shared_ptr<platform::cloud::FaultInjectingContainer> m_faulty;
    bool m_faulted = false;
};

class JourneyDependencies : public DiaryBackupDependencies {
public:
    // Over the app objects of the root in force: a restart builds new ones.
    JourneyDependencies() : m_provider(*this) {}
    backup::InternetConnection& internetConnection() override { return m_online; }
    std::shared_ptr<platform::cloud::CloudContainer> cloudContainer() override {
        if (!container)
            container = std::make_shared<SwitchedContainer>(
                std::make_shared<TappedContainer>([this] { tapCancelAt(CancelAt::reading); }));
        return container;
    }
    backup::BackupWidgets& widgets() override { return scripted; }
    backup::BackupItemProvider& itemProvider() override { return m_provider; }

    ScriptedWidgets scripted;
    std::shared_ptr<SwitchedContainer> container; // the one the engine holds
    CancelAt cancelAt = CancelAt::never;
    bool cancelTapped = false;

private:
    void tapCancelAt(CancelAt moment) {
        if (cancelAt != moment || !scripted.progress)
            return;
        cancelAt = CancelAt::never;
        cancelTapped = true;
        scripted.progress->tapButton();
    }
    // The app's provider, with the "replacing" cancel tapped as the entries go in.
    class Provider : public backup::BackupItemProvider {
    public:
        explicit Provider(JourneyDependencies& owner) : m_owner(owner) {}
        backup::BackupItemList items() const override { return base().items(); }
        int dataVersion() const override { return base().dataVersion(); }
        QCoro::Task<void> onCloudItemsLoaded(backup::BackupItemList items, backup::BackupAction action) override {
            m_owner.tapCancelAt(CancelAt::replacing);
            return base().onCloudItemsLoaded(std::move(items), action);
        }

    private:
        backup::BackupItemProvider& base() const { return m_owner.DiaryBackupDependencies::itemProvider(); }
        JourneyDependencies& m_owner;
    };
    Online m_online;
    Provider m_provider;
};

} // namespace

class TestJourneys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void journeys();
    void shrunkJourneys_data();
    void shrunkJourneys();
    void storedTextLastsTheAfternoon_data();
    void storedTextLastsTheAfternoon();
    void unreadEarlierDaysNeverReplaceTheLastBackup();

public:
    // The child that is killed: saves a new entry or restores the newest backup.
    int runChild(const QString& mode, const QString& token, const QString& table, int row);

private:
    QString killChild(const Step& step);

private:
    // A fresh diary: no entries, photos, backups, preferences or PIN, and a new root.
    void startOver();
    // A new root over the same data folder, as a new process would build it.
    void newRoot();
    journeys::Driver<Step> driver();
    // Runs the steps from a fresh diary; the first failure, or empty.
    QString run(const QList<Step>& steps, int* failedAt = nullptr);
    QString perform(const Step& step);
    QString check();

    QString editEntry(const Step& step);
    QString fullDiskDone(const Step& step);
    QString containerFault(const Step& step);
    SwitchedContainer& cloudContainer() {
        m_dependencies->cloudContainer();
        return *m_dependencies->container;
    }
    QString settingsUnwritable(const Step& step);
    // Leaves the entry as `how` says; typing it adds after the app stopped goes to `ref`.
    QString leave(NoteScreenCubit& cubit, quint32 how, bool isNew, RefEntry* ref);
    QString backUp();
    QString setPin(const Step& step);
    // The keyring's state for the user's next PIN action, wipe or start (open again after it).
    QString keyringTrouble(const Step& step);
    bool keyringRefuses() const;
    // The messages shown that name the keyring, and a failure unless one more than `before` shows.
    int keyringToasts() const;
    // A start after the app stopped: one the keyring refuses (a PIN is set) names the reason and
    // ends; the user unlocks the keyring and starts again.
    QString startAgain();
    QString keyringMessageSince(int before) const;
    // A start over the stores as they are: a PIN that locks it, none, or that it refuses to open.
    QString startCheck();
    QString typeOnPinScreen(PinEntryController& screen, const QStringList& entries);
    QString unlock();
    QString logInAndRestore();
    QString restore(const Step& step);
    QString waitForPhotos();

    std::shared_ptr<NoteScreenCubit> openCubit(const std::optional<Note>& note);
    std::optional<Note> storedEntry(const QString& token) const;
    QString newPicture();
    // Lets what a step set going run to where it waits for nothing but a thread or a timer.
    static void settle() { platform::testing::drainEvents(); }
    // The date or time dialog that opens next, its working copy made as the dialog makes it
    // from what it was handed, which must be `expected`.
    QString openedDialog(SelectorDialogState& state, const QDateTime& expected) {
        QAbstractItemModel* dialogs = NavigationService::navigator().dialogs();
        if (!platform::testing::waitUntil([&] { return dialogs->rowCount() > 0; }, 3000))
            return QStringLiteral("none opened");
        const QVariantMap handed = dialogs->index(dialogs->rowCount() - 1, 0)
                                       .data(DialogLayerModel::InitialPropertiesRole)
                                       .toMap();
        state.setInitialText(handed.value(QStringLiteral("initial")).toString());
        const QDateTime opened = state.initial();
        if (!expected.isValid() || opened.date() != expected.date() || opened.time() != expected.time() ||
            opened.offsetFromUtc() != expected.offsetFromUtc())
            return QStringLiteral("it opened on %1, the entry's is %2")
                .arg(opened.toOffsetFromUtc(opened.offsetFromUtc()).toString(Qt::ISODate), expected.toString(Qt::ISODate));
        return {};
    }
    // Dialogs open over a page, as in the app, where the main screen is always underneath: a
    // dialog alone on the stack could not be closed.
    static void pageUnderDialogs() {
        if (NavigationService::navigator().depth() == 0)
            NavigationService::navigator().pushNamed(QStringLiteral("/main"));
    }
    ModelScope& models() { return appModels(); }
    backup::BackupModel& backupModel() { return *models().get<backup::BackupModel>(); }
    backup::BackupModels backupModels() {
        return {models().get<backup::BackupModel>(), models().get<backup::AutoBackupModel>(),
                models().get<backup::BackupReminderModel>()};
    }

    FakeHost m_host;
    std::shared_ptr<JourneyDependencies> m_dependencies;
    std::shared_ptr<InMemorySecureStore> m_keyring = std::make_shared<InMemorySecureStore>();
    QStringList m_toastLog; // every toast shown, in order
    // The time stands still within a step and moves on a minute between steps, so the
    // reference knows every date, time and key a step writes.
    std::shared_ptr<platform::FixedClock> m_clock;
    QDateTime now() const { return m_clock->now(); }
    qint64 nowKey() const { return m_clock->now().toSecsSinceEpoch(); }
    // The seconds a user takes between two taps of one step (a backup is named by its second).
    void userPause() { m_clock->advance(std::chrono::seconds(5)); }
    // A new entry of the user's, as the editor makes it now.
    RefEntry madeNow(const QString& token) const {
        RefEntry made;
        made.token = made.text = token;
        made.date = now().date();
        made.time = QTime(now().time().hour(), now().time().minute(), now().time().second());
        made.offset = now().offsetFromUtc();
        made.created = made.updated = nowKey();
        return made;
    }
    Reference m_ref;
    // A restart reads the store as the app's start does: the latest days, then the rest.
    bool m_stagedStart = false;
    int m_pictures = 0;
    QString m_picked; // what the gallery hands the photo button
    bool m_child = false;
};

void TestJourneys::initTestCase() {
    m_host.serve(nativeChannel);
    m_host.script(nativeChannel, "getDatabasePath", FakeHost::Answer::with(databasePath()));
    const QString picker = QString::fromLatin1(PhotoPickerChannel::channelName);
    m_host.serve(picker);
    m_host.script(picker, "requestPermission", FakeHost::Answer::with(QStringLiteral("granted")));
    m_host.script(picker, "isGallerySelectionLimitAvailable", FakeHost::Answer::with(false));
    m_host.script(picker, "pickImages", FakeHost::Answer::by([this](const platform::MethodCall&) {
                      return platform::Reply::success(QCborArray{m_picked});
                  }));
    m_host.serve(imageChannel);
    m_host.script(imageChannel, "getImageProperties",
                  FakeHost::Answer::with(QCborMap{{QStringLiteral("width"), 800},
                                                  {QStringLiteral("height"), 600},
                                                  {QStringLiteral("orientation"), 1}}));
    // The "compressed" picture keeps the picked bytes, so the reference knows its content.
    m_host.script(imageChannel, "compressImage", FakeHost::Answer::by([](const platform::MethodCall& call) {
                      const QString in = call.argument(QStringLiteral("file")).toString();
                      const QString out = in + QStringLiteral(".out");
                      QFile::remove(out);
                      QFile::copy(in, out);
                      return platform::Reply::success(out);
                  }));
    platform::Messenger::setAppDefault(m_host.appMessenger());
    AppStart::registerQmlTypes();
    // A killed child runs at the parent's time.
    const qint64 childNow = qEnvironmentVariable("JOURNEY_NOW").toLongLong();
    m_clock = std::make_shared<platform::FixedClock>(childNow ? QDateTime::fromMSecsSinceEpoch(childNow) : journeyStart());
    // A killed child reads the parent's data folder as it is.
    if (!m_child)
        QFile::remove(platform::AppPaths::applicationSupport() + "/preferences.json");
    platform::ServiceLocator::instance().registerSingleton<platform::Clock>(m_clock, "Clock");
    runTask(Dependencies::init());
    serveAppStart(m_host);
    m_host.script(nativeChannel, "getDatabasePath", FakeHost::Answer::with(databasePath()));
    m_host.script(nativeChannel, "setTheme", FakeHost::Answer::with({}));
    const QString logging = QString::fromLatin1(AnalyticsService::channelName);
    m_host.serve(logging);
    for (const char* method : {"trackEvent", "log", "logException"})
        m_host.script(logging, method, FakeHost::Answer::with({}));
    platform::ServiceLocator::instance().registerSingleton<SecureStore>(m_keyring, "SecureStore");
    QDir().mkpath(pickerFolder());
    full_disk::install();
}

void TestJourneys::cleanupTestCase() {
    platform::Messenger::setAppDefault(nullptr);
}

void TestJourneys::newRoot() {
    auto& locator = platform::ServiceLocator::instance();
    if (locator.isRegistered<ModelScope>()) {
        runTask(backupModel().stopAllOperations());
        settle();
    }
    locator.reset();
    // The engine's process-wide objects go with the process too, and so do the settings read
    // into memory: the new process reads every store afresh (a child may have written them).
    backup::BackupDependencies::resetForTests();
    platform::KeyValueStore::resetShared();
    plinth::PreferencesService::instance().resetForTests();
    m_dependencies = std::make_shared<JourneyDependencies>();
    backup::BackupDependencies::setDependencies(m_dependencies);
    locator.registerSingleton<platform::Clock>(m_clock, "Clock");
    runTask(Dependencies::init());
    locator.registerSingleton<SecureStore>(m_keyring, "SecureStore");
    // The screens' toasts (a wrong PIN, data deleted) show in the root's host.
    auto toasts = std::make_shared<ToastHost>();
    // Every message shown is counted, also one that a second identical toast replaced at once.
    connect(toasts.get(), &QAbstractItemModel::rowsInserted, this,
            [this, host = toasts.get()](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row)
                    m_toastLog << host->data(host->index(row), ToastHost::TextRole).toString();
            });
    locator.registerSingleton<ToastHost>(toasts, "ToastHost");
    AppRoot::buildNotesModel();
    auto store = std::make_shared<SQLiteDatabaseProvider>();
    if (m_stagedStart)
        store->startOpening();
    runTask(NotesModel::instance().initialize(store));
    runTask(NotesModel::instance().loadDataFromDatabase());
    AppRoot::buildModels();
    runTask(backupModel().init());
    models().get<backup::AutoBackupModel>()->init();
    runTask(models().get<SecureAccessModel>()->init());
    ImageHelper::initialize();
    settle();
    // A start resumes a photo download a restore left owed: the user's photos are in once it ends.
    const QString owed = QString::fromLatin1(backup::BaseCloudStorage::imagesNotLoadedKey);
    QVERIFY2(platform::testing::waitUntil(
                 [&] { return !platform::KeyValueStore::shared()->getBool(owed).value_or(false); }, 10000),
             "the owed photos did not come in");
    settle();
}

void TestJourneys::startOver() {
    if (platform::ServiceLocator::instance().isRegistered<ModelScope>())
        runTask(backupModel().stopAllOperations());
    settle();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(databasePath() + QLatin1String(suffix));
    ImageHelper::initialize();
    ImageHelper::deleteImageData();
    QDir(containerRoot()).removeRecursively();
    QDir().mkpath(containerRoot());
    QFile user(userFile());
    QVERIFY(user.open(QIODevice::WriteOnly));
    user.write(userFileText);
    user.close();
    runTask(platform::ServiceLocator::instance().get<PreferencesService>()->clear());
    m_keyring->state = InMemorySecureStore::State::open;
    m_keyring->next.clear();
    for (const QString& key : m_keyring->values().keys())
        runTask(m_keyring->remove(key));
    runTask(platform::ServiceLocator::instance().get<PreferencesService>()->setBool("isFirstLaunch", false));
    m_clock->set(journeyStart());
    newRoot();
    m_ref = Reference{};
    m_dependencies->scripted.answers.clear();
    m_dependencies->scripted.unexpected.clear();
}

std::shared_ptr<NoteScreenCubit> TestJourneys::openCubit(const std::optional<Note>& note) {
    auto cubit = platform::ServiceLocator::instance().get<NoteScreenCubit>();
    cubit->initNoteScreenStateWithData(note, std::nullopt, std::nullopt, note.has_value());
    cubit->onDidChangeDependencies();
    cubit->setNoteContentConstraints(358, 600);
    return cubit;
}

std::optional<Note> TestJourneys::storedEntry(const QString& token) const {
    for (const Note& n : NotesModel::instance().notesExpanded())
        if (tokenOf(n.text()) == token)
            return n;
    return std::nullopt;
}

QString TestJourneys::newPicture() {
    // Always the same name in the picker: a different picture under a name used before.
    const QString path = pickerFolder() + QStringLiteral("/IMG_0001.jpg");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("picture " + QByteArray::number(++m_pictures));
    f.close();
    return path;
}

QString TestJourneys::leave(NoteScreenCubit& cubit, quint32 how, bool isNew, RefEntry* ref) {
    const auto nothing = [] {};
    switch (Leave(how % 3)) {
    case Leave::done:
        runTask(cubit.onDoneButtonTap(nothing));
        // A stored entry stays open in read mode; the user then goes back.
        if (!isNew)
            runTask(cubit.onBackPressed(nothing, nothing));
        break;
    case Leave::back:
        runTask(cubit.onBackPressed(nothing, nothing));
        break;
    case Leave::stopped: {
        // The app is stopped (its save runs), then the user comes back, types on and taps Done.
        runTask(cubit.onApplicationStoppedListener());
        settle();
        const QString more = QStringLiteral(" more");
        QTextDocument* doc = cubit.richText()->document();
        cubit.richText()->insertText(doc->characterCount() - 1, more);
        if (ref)
            ref->text += more;
        settle();
        runTask(cubit.onDoneButtonTap(nothing));
        if (!isNew)
            runTask(cubit.onBackPressed(nothing, nothing));
        break;
    }
    }
    settle();
    cubit.dispose();
    settle();
    return {};
}

QString TestJourneys::editEntry(const Step& step) {
    if (m_ref.entries.isEmpty())
        return journeys::notRun(QStringLiteral("no entry to edit"));
    RefEntry& ref = m_ref.entries[int(step.a % quint32(m_ref.entries.size()))];
    const auto stored = storedEntry(ref.token);
    if (!stored)
        return QStringLiteral("entry %1 is not in the feed").arg(ref.token);
    auto cubit = openCubit(stored);
    // Edit, which puts the caret at the text's end.
    cubit->onEditButtonTap();
    settle();
    const int n = ++m_ref.counter;
    const QString before = ref.render();
    // Set when the step cannot apply (a limit reached, nothing to move); otherwise it must change
    // the entry, or it tests nothing it names.
    bool cannot = false;
    switch (step.kind) {
    case Kind::editText: {
        // Words beyond ASCII too, so the stored UTF-8 is carried through every later step: CJK,
        // emoji with a variation selector, right-to-left, and a long paragraph.
        static const char16_t* const forms[] = {u" w%1", u" \u65e5\u8a18%1", u" \U0001F642w%1",
                                                u" \u2764\uFE0F%1", u" \u05E9\u05DC\u05D5\u05DD%1 \u0645\u0631\u062D\u0628\u0627",
                                                u" long%1"};
        QString word = QString::fromUtf16(forms[(n + step.b) % 6]).arg(n);
        if (word.startsWith(QLatin1String(" long")))
            word += QStringLiteral(" and on").repeated(300);
        QTextDocument* doc = cubit->richText()->document();
        cubit->richText()->insertText(doc->characterCount() - 1, word);
        ref.text += word;
        break;
    }
    case Kind::editTitle:
        cubit->setTitle(QStringLiteral("T%1").arg(n));
        ref.title = QStringLiteral("T%1").arg(n);
        break;
    case Kind::editMood:
        // Never the mood it has.
        ref.mood = 1 + (ref.mood + int(step.b % 4)) % 5;
        cubit->selectedMood()->setValue(ref.mood);
        break;
    case Kind::editDate: {
        // Every fifth draw a day the clock changes (Berlin: 02:00-02:59 skipped on 31 March,
        // shown twice on 27 October), at an hour around the change; an entry whose time lies in
        // the skipped hour goes to that night every other draw.
        const bool intoSkippedHour = ref.time.hour() == 2 && step.b % 2 == 0;
        const bool aroundChange = intoSkippedHour || step.b % 5 == 4;
        QDate date = !aroundChange                        ? QDate(2024, 1, 1).addDays(step.b % 300)
                     : !intoSkippedHour && step.b / 5 % 2 ? QDate(2024, 10, 27)
                                                          : QDate(2024, 3, 31);
        if (date == ref.date)
            date = date.addDays(1);
        // The date button: the day dialog, then the time-of-day dialog, each saved.
        pageUnderDialogs();
        NoteScreenController screen;
        screen.setCubit(cubit.get());
        screen.dateTapped();
        // The day dialog opens on the entry's day: swiped to the month, the day tapped, Save.
        const QDateTime was(ref.date, ref.time, Qt::OffsetFromUTC, ref.offset);
        CalendarDateSelectorDialogState day;
        if (QString failure = openedDialog(day, was); !failure.isEmpty())
            return QStringLiteral("the day dialog: ") + failure;
        const int months = (date.year() - ref.date.year()) * 12 + date.month() - ref.date.month();
        for (int i = 0; i < std::abs(months); ++i)
            months > 0 ? day.showNextMonth() : day.showPreviousMonth();
        const QVariantList cells = day.days();
        if (std::none_of(cells.cbegin(), cells.cend(), [&](const QVariant& cell) {
                return cell.toMap().value(QStringLiteral("key")).toString() == date.toString(Qt::ISODate);
            }))
            return QStringLiteral("the day dialog swiped to %1 shows no cell for it").arg(date.toString(Qt::ISODate));
        day.selectDay(date.toString(Qt::ISODate));
        NavigationService::navigator().closeTopDialog(day.save());
        // The time dialog opens on the chosen day at the entry's hour and minute, or past a
        // skipped hour by its length: each stepped to the one wanted, Save. A wanted time in a
        // skipped hour is one the clock shows only past it.
        const int hour = aroundChange ? 1 + int(step.b / 300 % 3) : int(step.b / 300 % 24);
        const QDateTime wanted = berlinTime(date, QTime(hour, int(step.b / 7 % 60)));
        const QTime time = wanted.time();
        SelectorDialogState clock;
        if (QString failure =
                openedDialog(clock, berlinTime(date, QTime(ref.time.hour(), ref.time.minute())));
            !failure.isEmpty())
            return QStringLiteral("the time dialog after the day dialog: ") + failure;
        TimePickerState picker;
        picker.setTime(clock.selected());
        // Stepped until the pickers show the time wanted, as the user watches them.
        for (int i = 0; i < 3; ++i) {
            const QTime shown = clock.value().time();
            if (shown.hour() == time.hour() && shown.minute() == time.minute())
                break;
            picker.stepHour(time.hour() - shown.hour());
            picker.stepMinute(time.minute() - shown.minute());
        }
        NavigationService::navigator().closeTopDialog(clock.save());
        settle();
        ref.time = time;
        ref.date = date;
        ref.offset = wanted.offsetFromUtc();
        break;
    }
    case Kind::editStyle: {
        // The size, the font, the colour or the alignment; never the one it has.
        const quint32 value = step.b / 4;
        switch (step.b % 4) {
        case 0: {
            auto size = FontSizeType(value % 3);
            if (nameOf(size) == ref.fontSize)
                size = FontSizeType((int(size) + 1) % 3);
            cubit->onChangeFontSize(size);
            ref.fontSize = nameOf(size);
            break;
        }
        case 1: {
            auto font = FontStyleType(value % 12);
            if (nameOf(font) == ref.fontStyle)
                font = FontStyleType((int(font) + 1) % 12);
            cubit->onChangeFontStyle(font);
            ref.fontStyle = nameOf(font);
            ref.questions.clear(); // the whole text takes the font
            break;
        }
        case 2: {
            auto colour = TextColorType(value % 6);
            if (nameOf(colour) == ref.textColor)
                colour = TextColorType((int(colour) + 1) % 6);
            cubit->onChangeTextColor(colour);
            ref.textColor = nameOf(colour);
            break;
        }
        default: {
            auto alignment = AlignmentType(value % 3);
            if (nameOf(alignment) == ref.alignment)
                alignment = AlignmentType((int(alignment) + 1) % 3);
            cubit->onChangeAlignment(alignment);
            ref.alignment = nameOf(alignment);
            break;
        }
        }
        break;
    }
    case Kind::editList: {
        auto list = ListType(step.b % 9);
        if (nameOf(list) == ref.listType)
            list = ListType((int(list) + 1) % 9);
        cubit->onListTypeTap(list);
        ref.listType = nameOf(list);
        // The caret's line, the last: Edit put the caret at the text's end.
        ref.listLines << int(ref.text.count(u'\n'));
        break;
    }
    case Kind::editBackground: {
        // Every background, the plain one too.
        auto background = NoteBackground(step.b % 16);
        if (nameOf(background) == ref.background)
            background = NoteBackground((int(background) + 1) % 16);
        cubit->onChangeBackground(background);
        ref.background = nameOf(background);
        break;
    }
    case Kind::addSticker: {
        if (ref.stickers.size() >= NoteScreenCubit::stickerLimit) {
            cannot = true;
            break;
        }
        const auto type = StickerType(step.b % 6);
        cubit->onStickerBottomSheetTap(type);
        const double rotation = double(n % 60) / 10.0;
        cubit->changeRotation(rotation);
        ref.stickers << RefSticker{ref.newStickerId(now()), nameOf(type), rotation, placedAt};
        break;
    }
    case Kind::moveSticker:
    case Kind::removeSticker: {
        if (ref.stickers.isEmpty()) {
            cannot = true;
            break;
        }
        const int i = int(step.b % quint32(ref.stickers.size()));
        StickerRef sticker;
        for (const StickerRef& shown : cubit->state().stickers)
            if (shown->stickerId == ref.stickers[i].id)
                sticker = shown;
        if (!sticker)
            return QStringLiteral("the editor does not show the entry's sticker %1").arg(ref.stickers[i].id);
        cubit->onChangeActiveSticker(sticker);
        if (step.kind == Kind::moveSticker) {
            double rotation = double(n % 60) / 10.0;
            if (qFuzzyCompare(rotation, ref.stickers[i].rotation))
                rotation += 0.1;
            const QPointF to(100.0 + n % 100, 200.0);
            cubit->changePosition(to);
            cubit->changeRotation(rotation);
            ref.stickers[i].rotation = rotation;
            ref.stickers[i].position = draggedTo(to);
        } else {
            cubit->onRemoveActiveStickerTap(sticker);
            ref.stickers.removeAt(i);
        }
        break;
    }
    case Kind::useTemplate: {
        // A guided template from the template screen: its questions after the text, each in
        // the questions' font unless the entry has a font style of its own, its title when the
        // entry has none.
        const auto chosen = Template(step.b % 10);
        const QStringList questions = TemplateString::questions(chosen);
        // The list goes off at the caret's line, the last, first.
        ref.listLines.remove(int(ref.text.count(u'\n')));
        if (!ref.text.isEmpty())
            ref.text += QStringLiteral("\n\n");
        for (const QString& q : questions) {
            if (ref.fontStyle == QLatin1String("base"))
                ref.questions << std::make_pair(ref.text.size(), q.size());
            ref.text += q + QStringLiteral("\n\n");
        }
        if (ref.title.isEmpty())
            ref.title = TemplateString::title(chosen);
        ref.pinFlag = ref.pinFlag || chosen == Template::friendsProfile;
        runTask(cubit->handleTemplateScreenResult(chosen, false));
        break;
    }
    case Kind::addPhoto: {
        if (ref.photos.size() >= NoteScreenCubit::photoLimit) {
            cannot = true;
            break;
        }
        const QString picked = newPicture();
        const QString content = fileHash(picked);
        // The note screen's photo button, the gallery answering with the picture.
        m_picked = picked;
        const int before = cubit->imagePaths()->count();
        NoteScreenController screen;
        screen.setCubit(cubit.get());
        screen.pickPhotos(false);
        if (!platform::testing::waitUntil([&] { return cubit->imagePaths()->count() == before + 1; }, 5000))
            return QStringLiteral("the picked photo did not come into the entry");
        ref.photos << content;
        m_ref.photoFiles << content;
        break;
    }
    case Kind::deletePhoto: {
        if (ref.photos.isEmpty()) {
            cannot = true;
            break;
        }
        if (cubit->imagePaths()->count() != ref.photos.size())
            return QStringLiteral("the editor shows %1 photos, the entry has %2")
                .arg(cubit->imagePaths()->count())
                .arg(ref.photos.size());
        // What the viewer hands back after the user deleted one.
        const int i = int(step.b % quint32(ref.photos.size()));
        cubit->imagePaths()->removeAt(i);
        ref.photos.removeAt(i);
        break;
    }
    default:
        break;
    }
    if (!cannot && ref.render() == before)
        return QStringLiteral("the step changed nothing");
    // Leaving edit mode saves a stored entry, changed or not.
    ref.updated = nowKey();
    if (cannot) {
        if (QString failure = leave(*cubit, quint32(Leave::back), false, &ref); !failure.isEmpty())
            return failure;
        return journeys::notRun(QStringLiteral("the edit cannot apply to this entry"));
    }
    settle();
    return leave(*cubit, step.c, false, &ref);
}

QString TestJourneys::fullDiskDone(const Step& step) {
    const bool isNew = step.b % 2 || m_ref.entries.isEmpty();
    RefEntry* ref = isNew ? nullptr : &m_ref.entries[int(step.a % quint32(m_ref.entries.size()))];
    const auto stored = isNew ? std::nullopt : storedEntry(ref->token);
    if (!isNew && !stored)
        return QStringLiteral("entry %1 is not in the feed").arg(ref->token);
    auto cubit = openCubit(stored);
    if (!isNew)
        cubit->switchToEditMode();
    const int n = ++m_ref.counter;
    const RefEntry made = madeNow(QStringLiteral("e%1").arg(n));
    // Text the full file has no room for.
    QString typed = (isNew ? made.token : QString()) + QStringLiteral(" full%1").arg(n);
    while (typed.size() < full_disk::bytesBeyondRoom)
        typed += QStringLiteral(" written while the disk was full");
    QTextDocument* doc = cubit->richText()->document();
    cubit->richText()->insertText(doc->characterCount() - 1, typed);
    settle();
    const auto nothing = [] {};
    bool closed = false;
    const auto close = [&closed] { closed = true; };
    full_disk::setFull(databasePath(), true);
    QString error;
    try {
        // Done, back, or the app stopped (its save fails the same way).
        switch (Leave(step.c % 3)) {
        case Leave::done:
            runTask(cubit->onDoneButtonTap(close));
            break;
        case Leave::back:
            runTask(cubit->onBackPressed(close, close));
            break;
        case Leave::stopped:
            runTask(cubit->onApplicationStoppedListener());
            break;
        }
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    settle();
    full_disk::setFull(databasePath(), false);
    // Nothing of the failed save is in the store, and the entry stays open with what was typed.
    if (QString failure = check(); !failure.isEmpty())
        return QStringLiteral("after Done on a full disk: ") + failure;
    if (closed)
        return QStringLiteral("Done on a full disk closed the entry (%1)").arg(error.isEmpty() ? QStringLiteral("no error") : error);
    if (!cubit->richText()->document()->toPlainText().contains(typed.trimmed()))
        return QStringLiteral("the open entry lost what was typed");
    // Space is back: Done again saves it.
    runTask(cubit->onDoneButtonTap(close));
    settle();
    if (isNew) {
        m_ref.entries << made;
        m_ref.entries.last().text = typed;
    } else {
        ref->text += typed;
        ref->updated = nowKey();
        runTask(cubit->onBackPressed(nothing, nothing));
    }
    settle();
    cubit->dispose();
    settle();
    return {};
}

namespace {

// The failure messages the user is shown while it lives: the engine's failure dialogs and the
// app's failure toasts.
class MessageWatch {
public:
    explicit MessageWatch(ScriptedWidgets& scripted)
        : m_scripted(scripted) {
        m_scripted.messages = &messages;
        m_presenter =
            std::exchange(AnalyticsService::instance().failToastPresenter,
                          [this](const QString& text) { messages << QStringLiteral("toast: ") + text; });
        ToastHost* toasts = &ToastHost::instance();
        m_toasts = QObject::connect(toasts, &QAbstractItemModel::rowsInserted, toasts,
                                    [this, toasts](const QModelIndex&, int first, int last) {
                                        for (int row = first; row <= last; ++row) {
                                            const QModelIndex at = toasts->index(row, 0);
                                            if (at.data(ToastHost::FailureRole).toBool())
                                                messages << QStringLiteral("toast: ") +
                                                                at.data(ToastHost::TextRole).toString();
                                        }
                                    });
    }
    ~MessageWatch() {
        m_scripted.messages = nullptr;
        AnalyticsService::instance().failToastPresenter = m_presenter;
        QObject::disconnect(m_toasts);
    }
    QStringList messages;

private:
    ScriptedWidgets& m_scripted;
    std::function<void(const QString&)> m_presenter;
    QMetaObject::Connection m_toasts;
};

// A file nothing can replace while it lives, as on a disk that refuses it: immutable (which
// holds for root too), or else its folder read-only.
class Unwritable {
public:
    explicit Unwritable(QString path)
        : m_path(std::move(path)) {
        if (::geteuid() == 0) {
            m_immutable = setImmutable(true);
        } else {
            m_folderPermissions = QFile::permissions(QFileInfo(m_path).absolutePath());
            QFile::setPermissions(QFileInfo(m_path).absolutePath(),
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
    }
    ~Unwritable() { release(); }
    void release() {
        if (std::exchange(m_released, true))
            return;
        if (m_immutable)
            setImmutable(false);
        else if (m_folderPermissions)
            QFile::setPermissions(QFileInfo(m_path).absolutePath(), *m_folderPermissions);
    }

private:
    bool setImmutable(bool on) {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0)
            ::close(fd);
        return done;
    }
    QString m_path;
    bool m_immutable = false;
    bool m_released = false;
    // What the folder allowed, when it was made read-only instead (a disk without the flag
    // leaves root's writes allowed, and the step not run).
    std::optional<QFileDevice::Permissions> m_folderPermissions;
};

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QString TestJourneys::containerFault(const Step& step) {
    using platform::cloud::FaultInjectingContainer;
    const bool full = step.b % 2 == 0;
    const bool restoring = step.c % 2;
    if (m_ref.signedOut)
        return journeys::notRun(QStringLiteral("signed out"));
    if (restoring && m_ref.backups.isEmpty())
        return journeys::notRun(QStringLiteral("no backup to restore"));
    // A full disk takes no new file; a read-only one takes no change at all. A batch's commit
    // publishes what it moved, uploads into the container and downloads into the photo folder
    // alike: only a backup's commits write the container, a restore's put its photos in place.
    int writes = FaultInjectingContainer::Upload;
    if (!full)
        writes |= FaultInjectingContainer::Delete;
    if (!restoring)
        writes |= FaultInjectingContainer::Publish;
    cloudContainer().failWrites(full ? platform::cloud::noSpaceDetails()
                                     : QString::fromLocal8Bit(std::strerror(EROFS)),
                                writes);
    const auto healed = qScopeGuard([this] { cloudContainer().heal(); });
    MessageWatch watch(m_dependencies->scripted);
    QString failure;
    if (restoring) {
        // A restore only reads the container: it goes through.
        failure = restore(Step{Kind::restore, 0, 3, step.a});
        if (failure.isEmpty() && !watch.messages.isEmpty())
            failure = QStringLiteral("a restore that went through told: %1").arg(watch.messages.join(u'|'));
        return failure;
    }
    userPause();
    auto& scripted = m_dependencies->scripted;
    // As the backup screen's button runs it: what the flow does not tell, its wrapper does.
    const backup::BackupModels models = backupModels();
    runTask(backup::backupErrorWrapper(
        [models]() -> QCoro::Task<void> { return backup::backupData(models, QStringLiteral("settings")); }));
    platform::testing::waitUntil(
        [&] { return !backupModel().isOperationRunning() && !watch.messages.isEmpty(); }, 10000);
    settle();
    if (scripted.progress && scripted.progress->showsSuccess())
        return QStringLiteral("a backup into the container succeeded");
    // Nothing new in the container, and one message that names the cause.
    if (watch.messages.size() != 1)
        return QStringLiteral("the failed backup told %1 messages: %2")
            .arg(watch.messages.size())
            .arg(watch.messages.join(u'|'));
    const QString said = watch.messages.first();
    const QString cause =
        full ? platform::cloud::noSpaceDetails() : QString::fromLocal8Bit(std::strerror(EROFS));
    if (!said.contains(cause, Qt::CaseInsensitive) && !(full && said.contains(containerRoot())))
        return QStringLiteral("the failed backup's message does not say why: %1").arg(said);
    if (backupModel().processState() != backup::BackupProcessState::success)
        return QStringLiteral("the failed backup left the state %1").arg(int(backupModel().processState()));
    return {};
}

QString TestJourneys::settingsUnwritable(const Step& step) {
    const int during = int(step.b % 4);
    if (during == 2 && m_ref.backups.isEmpty())
        return journeys::notRun(QStringLiteral("no backup to restore"));
    if ((during == 1 || during == 2) && m_ref.signedOut)
        return journeys::notRun(QStringLiteral("signed out"));
    auto settings = platform::KeyValueStore::shared();
    settings->flushNow();
    const QString path = settings->path();
    if (bytesOf(path).isEmpty())
        return journeys::notRun(QStringLiteral("no settings file"));
    // A restore's backup is chosen before: listing the container writes the settings too.
    std::optional<backup::BackupInfo> info;
    QList<RefEntry> chosen;
    if (during == 2) {
        runTask(backupModel().updateBackupInfoList());
        const auto& listed = backupModel().cachedBackupInfoList();
        if (listed.size() != size_t(m_ref.backups.size()))
            return QStringLiteral("the container lists %1 backups, the reference %2")
                .arg(listed.size())
                .arg(m_ref.backups.size());
        const int pick = int(step.c % quint32(m_ref.backups.size()));
        info = listed[size_t(pick)];
        chosen = m_ref.backups[m_ref.backups.size() - 1 - pick];
        settings->flushNow();
    }
    const QByteArray before = bytesOf(path);
    Unwritable refused(path);
    if (platform::writeFileAtomically(path, before).isEmpty())
        return journeys::notRun(QStringLiteral("the settings file cannot be made unwritable here"));
    MessageWatch watch(m_dependencies->scripted);
    auto& scripted = m_dependencies->scripted;
    QString failure;
    bool succeeded = true;
    switch (during) {
    case 0:
        failure = perform(Step{Kind::newEntry, 0, step.a, quint32(Leave::done)});
        break;
    case 1: {
        // As the backup screen's button runs it.
        userPause();
        const backup::BackupModels models = backupModels();
        runTask(backup::backupErrorWrapper([models]() -> QCoro::Task<void> {
            return backup::backupData(models, QStringLiteral("settings"));
        }));
        break;
    }
    case 2: {
        userPause();
        scripted.answers = {true, true};
        auto service = std::make_shared<backup::RestoreDialogService>(backupModels(), [] { return true; });
        runTask(service->showRestoreDataDialog(*info));
        break;
    }
    default:
        failure = perform(Step{Kind::restart});
        break;
    }
    if (during == 1 || during == 2) {
        platform::testing::waitUntil(
            [&] {
                return !backupModel().isOperationRunning() &&
                       (!watch.messages.isEmpty() ||
                        (scripted.progress && scripted.progress->showsSuccess()));
            },
            10000);
        settle();
        succeeded = scripted.progress && scripted.progress->showsSuccess();
        if (succeeded)
            scripted.progress->tapButton();
    }
    settle();
    // What the refused writes left, read before the file takes writes again: a write the app
    // keeps for later may go through once it does.
    const QByteArray after = bytesOf(path);
    refused.release();
    if (!failure.isEmpty())
        return failure;
    // What went through is in the reference: a backup is in the container once written, a
    // restore's entries are in once it succeeded.
    if (during == 1) {
        runTask(backupModel().updateBackupInfoList());
        if (backupModel().cachedBackupInfoList().size() == size_t(m_ref.backups.size()) + 1)
            m_ref.backedUp();
    } else if (during == 2 && succeeded) {
        m_ref.entries = chosen;
        m_ref.photosRestored(m_ref.entries);
        if (QString photos = waitForPhotos(); !photos.isEmpty())
            return photos;
    }
    if (!succeeded && watch.messages.size() != 1)
        return QStringLiteral("the failure told %1 messages: %2")
            .arg(watch.messages.size())
            .arg(watch.messages.join(u'|'));
    // The file is as it was, whole; at most one message tells of it, and names why.
    if (after != before)
        return QStringLiteral("the settings file changed from %1 to %2 bytes")
            .arg(before.size())
            .arg(after.size());
    if (watch.messages.size() > 1)
        return QStringLiteral("%1 messages told of it: %2")
            .arg(watch.messages.size())
            .arg(watch.messages.join(u'|'));
    // A failed restore tells only that it failed, with the restore's own advice.
    if (!watch.messages.isEmpty() && during != 2 && !watch.messages.first().contains(path))
        return QStringLiteral("the message does not name the settings file: %1").arg(watch.messages.first());
    return {};
}

QString TestJourneys::logInAndRestore() {
    // The sign-in the welcome screen and the backup settings offer: it merges the newest backup
    // into the diary, or writes a first one.
    userPause();
    auto& navigator = NavigationService::navigator();
    navigator.pushNamed(QStringLiteral("/sign_in"));
    SignInScreenController screen;
    screen.opened();
    screen.restoreTapped();
    // Done, the progress dialog closes and the main screen replaces the sign-in.
    const bool done = platform::testing::waitUntil(
        [&] { return navigator.topRouteName() == QLatin1String("/main") && !backupModel().isOperationRunning(); }, 10000);
    const QString left = navigator.topRouteName();
    screen.removed();
    while (navigator.canPop())
        navigator.pop();
    settle();
    if (!done)
        return QStringLiteral("signing in and setting up the backup did not end on the main screen (on %1, state %2)")
            .arg(left)
            .arg(int(backupModel().processState()));
    m_ref.signedOut = false;
    if (m_ref.backups.isEmpty())
        m_ref.backedUp();
    else
        m_ref.merge(m_ref.backups.last());
    m_ref.photosRestored(m_ref.entries);
    return waitForPhotos();
}

QString TestJourneys::backUp() {
    if (m_ref.signedOut)
        if (QString failure = logInAndRestore(); !failure.isEmpty())
            return QStringLiteral("signing in again: ") + failure;
    userPause();
    auto& scripted = m_dependencies->scripted;
    runTask(backup::backupData(backupModels(), QStringLiteral("settings")));
    settle();
    if (!scripted.progress)
        return QStringLiteral("no progress dialog is left to confirm the backup");
    if (backupModel().processState() != backup::BackupProcessState::success ||
        !scripted.progress->showsSuccess())
        return QStringLiteral("the backup did not succeed (state %1)").arg(int(backupModel().processState()));
    scripted.progress->tapButton();
    settle();
    m_ref.backedUp();
    return {};
}

QString TestJourneys::restore(const Step& step) {
    if (m_ref.signedOut)
        if (QString failure = logInAndRestore(); !failure.isEmpty())
            return QStringLiteral("signing in again: ") + failure;
    if (m_ref.backups.isEmpty())
        return journeys::notRun(QStringLiteral("no backup to restore"));
    userPause();
    auto& scripted = m_dependencies->scripted;
    runTask(backupModel().updateBackupInfoList());
    if (!backupModel().hasBackups())
        return QStringLiteral("the container lists no backup");
    // The newest, or an older one: the list shows the newest first.
    const auto& listed = backupModel().cachedBackupInfoList();
    if (listed.size() != size_t(m_ref.backups.size()))
        return QStringLiteral("the container lists %1 backups, the reference %2").arg(listed.size()).arg(m_ref.backups.size());
    const int pick = int(step.c % quint32(m_ref.backups.size()));
    const QList<RefEntry> chosen = m_ref.backups[m_ref.backups.size() - 1 - pick];
    const backup::BackupInfo info = listed[size_t(pick)];
    if (info.noteCount != chosen.size())
        return QStringLiteral("backup #%1 from the newest holds %2 entries, the reference %3")
            .arg(pick)
            .arg(info.noteCount)
            .arg(chosen.size());
    const int at = int(step.b % 4);
    scripted.answers = {at != 0, at != 1};
    m_dependencies->cancelTapped = false;
    m_dependencies->cancelAt = at == 2 ? (step.b / 4 % 2 ? CancelAt::replacing : CancelAt::reading) : CancelAt::never;
    auto service = std::make_shared<backup::RestoreDialogService>(backupModels(), [] { return true; });
    runTask(service->showRestoreDataDialog(info));
    if (at <= 1) {
        settle();
        if (scripted.progress)
            return QStringLiteral("a restore the user declined started");
        return {};
    }
    if (!scripted.progress)
        return QStringLiteral("no progress dialog under the restore");
    if (at == 2) {
        // Tapped at the moment the step names: while the backup is read the diary stays as it
        // is; once its entries are going in it is too late, and the restore goes on to its end.
        const bool tooLate = step.b / 4 % 2;
        const bool done = platform::testing::waitUntil(
            [&] {
                return m_dependencies->cancelTapped && !backupModel().isOperationRunning() &&
                       (!scripted.progress || scripted.progress->showsSuccess());
            },
            10000);
        m_dependencies->cancelAt = CancelAt::never;
        if (!done)
            return QStringLiteral("the cancelled restore did not end");
        if (scripted.progress)
            scripted.progress->tapButton();
        // An interrupted operation's state goes back to success 50 ms after the interruption.
        if (!platform::testing::waitUntil(
                [&] { return backupModel().processState() == backup::BackupProcessState::success; }, 1000))
            return QStringLiteral("the cancelled restore's state did not go back to success");
        settle();
        if (tooLate) {
            m_ref.entries = chosen;
            m_ref.photosRestored(m_ref.entries);
        }
        else if (backupModel().processState() != backup::BackupProcessState::success)
            return QStringLiteral("the cancelled restore left the state %1").arg(int(backupModel().processState()));
        if (!tooLate && m_ref.interruptionOff) {
            // The stop could not interrupt the read: the download it set up stops at its first
            // photo and stays owed until the next start.
            m_ref.photosOwed = true;
            for (const QString& photo : std::as_const(m_ref.cloudPhotos))
                if (!m_ref.photoFiles.contains(photo))
                    m_ref.stoppedDownload << photo;
            return {};
        }
        return waitForPhotos();
    }
    if (!platform::testing::waitUntil([&] { return !scripted.progress || scripted.progress->showsSuccess(); },
                                      10000))
        return QStringLiteral("the restore did not end");
    if (!scripted.progress)
        return QStringLiteral("the restore failed");
    scripted.progress->tapButton();
    m_ref.entries = chosen;
    m_ref.photosRestored(m_ref.entries);
    return waitForPhotos();
}

QString TestJourneys::waitForPhotos() {
    // The photos come in after the entries, as the feed shows them: the last of them is awaited.
    const auto photosIn = [this] {
        const auto& states = backupModel().imageDownloadingStatesValueNotifier().value();
        return std::none_of(states.cbegin(), states.cend(),
                            [](backup::ImageDownloadingState s) { return s == backup::ImageDownloadingState::inProgress; });
    };
    if (!platform::testing::waitUntil(photosIn, 10000))
        return QStringLiteral("the restored photos did not come in");
    settle();
    return {};
}

int TestJourneys::runChild(const QString& mode, const QString& token, const QString& table, int row) {
    const QByteArray tableName = table.toLatin1();
    int photoDownloadRow = 0;
    if (table == QLatin1String("container write"))
        stopAtContainerWrite = row;
    else if (table == QLatin1String("photo download"))
        photoDownloadRow = row;
    else
        killed_child::stopAtRow(tableName, row);
    m_child = true;
    // The keyring outlives the process: the child finds what the parent put there.
    QSettings keyring(keyringFile(), QSettings::IniFormat);
    for (const QString& key : keyring.allKeys())
        m_keyring->put(key, keyring.value(key).toString());
    initTestCase();
    newRoot();
    // Counted from here: the start's own download of photos a restore left owed is not the
    // restore's.
    stopAtPhotoDownload = photoDownloadRow;
    if (mode == QLatin1String("save") || mode == QLatin1String("edit")) {
        const bool editing = mode == QLatin1String("edit");
        const auto stored = editing ? storedEntry(token) : std::nullopt;
        if (editing && !stored)
            return 2;
        auto cubit = openCubit(stored);
        if (editing)
            cubit->switchToEditMode();
        QTextDocument* doc = cubit->richText()->document();
        cubit->richText()->insertText(doc->characterCount() - 1, editing ? QStringLiteral(" k") : token);
        cubit->onStickerBottomSheetTap(StickerType::banana);
        cubit->changeRotation(0.5);
        settle();
        leave(*cubit, quint32(Leave::done), !editing, nullptr);
        return 0;
    }
    if (mode == QLatin1String("delete")) {
        const auto stored = storedEntry(token);
        if (!stored)
            return 2;
        auto cubit = openCubit(stored);
        runTask(cubit->deleteNoteFromDatabase(*stored));
        settle();
        cubit->dispose();
        return 0;
    }
    if (mode == QLatin1String("backup")) {
        auto& scripted = m_dependencies->scripted;
        runTask(backup::backupData(backupModels(), QStringLiteral("settings")));
        const bool ended = platform::testing::waitUntil(
            [&] {
                return !backupModel().isOperationRunning() &&
                       (!scripted.progress || scripted.progress->showsSuccess());
            },
            20000);
        return ended && scripted.progress && scripted.progress->showsSuccess() ? 0 : 3;
    }
    runTask(backupModel().updateBackupInfoList());
    const int backup = token.toInt();
    if (int(backupModel().cachedBackupInfoList().size()) <= backup)
        return 2;
    auto& scripted = m_dependencies->scripted;
    scripted.answers = {true, true};
    auto service = std::make_shared<backup::RestoreDialogService>(backupModels(), [] { return true; });
    runTask(service->showRestoreDataDialog(backupModel().cachedBackupInfoList()[size_t(backup)]));
    const bool ended = platform::testing::waitUntil(
        [&] { return !scripted.progress || scripted.progress->showsSuccess(); }, 20000);
    return ended && scripted.progress ? 0 : 3;
}

namespace {
int stickerCount(const QList<RefEntry>& entries) {
    int n = 0;
    for (const RefEntry& e : entries)
        n += int(e.stickers.size());
    return n;
}
} // namespace

QString TestJourneys::killChild(const Step& step) {
    const bool restoring = step.kind == Kind::killDuringRestore;
    const bool editing = step.kind == Kind::killDuringEdit;
    const bool deleting = step.kind == Kind::killDuringDelete;
    const bool backingUp = step.kind == Kind::killDuringBackup;
    // The child is a new start: it signs in, whatever the parent did.
    if (restoring && m_ref.backups.isEmpty())
        return journeys::notRun(QStringLiteral("no backup to restore"));
    if ((editing || deleting) && m_ref.entries.isEmpty())
        return journeys::notRun(QStringLiteral("no entry"));
    const int edited = editing || deleting ? int(step.a % quint32(m_ref.entries.size())) : -1;
    if (editing && m_ref.entries[edited].stickers.size() >= NoteScreenCubit::stickerLimit)
        return journeys::notRun(QStringLiteral("the entry has all its stickers"));
    // The rows the child's work writes, each a point it can be killed at.
    QList<QPair<QString, int>> rows;
    const int backup = restoring ? int(step.c % quint32(m_ref.backups.size())) : 0; // from the newest
    const QList<RefEntry> restored = restoring ? m_ref.backups[m_ref.backups.size() - 1 - backup] : QList<RefEntry>{};
    if (restoring) {
        // The old diary is cleared, then the backup's rows go in.
        if (!m_ref.entries.isEmpty())
            rows << qMakePair(QStringLiteral("delete:notes"), int(m_ref.entries.size()));
        if (stickerCount(m_ref.entries))
            rows << qMakePair(QStringLiteral("delete:stickers"), stickerCount(m_ref.entries));
        if (!restored.isEmpty())
            rows << qMakePair(QStringLiteral("notes"), int(restored.size()));
        if (stickerCount(restored))
            rows << qMakePair(QStringLiteral("stickers"), stickerCount(restored));
        // The photos the data folder lacks come down, unless the child's start already brought
        // them in for a restore that left them owed.
        if (m_ref.owesPhotos() && !m_ref.photosOwed)
            rows << qMakePair(QStringLiteral("photo download"), 1);
    } else if (editing || deleting) {
        const int stickers = int(m_ref.entries[edited].stickers.size());
        rows << qMakePair(editing ? QStringLiteral("update:notes") : QStringLiteral("delete:notes"), 1);
        if (stickers)
            rows << qMakePair(QStringLiteral("delete:stickers"), stickers);
        if (editing)
            rows << qMakePair(QStringLiteral("stickers"), stickers + 1);
    } else if (backingUp) {
        // Its first write: every backup writes its entries (with no photos that is its only one).
        rows << qMakePair(QStringLiteral("container write"), 1);
    } else {
        rows << qMakePair(QStringLiteral("notes"), 1) << qMakePair(QStringLiteral("stickers"), 1);
    }
    const KillPoint at = pickKillPoint(step.b, step.a, rows);
    const QString token = edited >= 0 ? m_ref.entries[edited].token
                          : restoring ? QString::number(backup)
                                      : QStringLiteral("e%1").arg(++m_ref.counter);
    const QString mode = backingUp  ? QStringLiteral("backup")
                         : restoring ? QStringLiteral("restore")
                         : editing ? QStringLiteral("edit")
                         : deleting ? QStringLiteral("delete")
                                   : QStringLiteral("save");
    // The parent lets go of the engine and commits its settings as the app would be stopped.
    runTask(backupModel().stopAllOperations());
    settle();
    platform::KeyValueStore::shared()->flushNow();
    {
        QFile::remove(keyringFile());
        QSettings keyring(keyringFile(), QSettings::IniFormat);
        for (auto it = m_keyring->values().cbegin(); it != m_keyring->values().cend(); ++it)
            keyring.setValue(it.key(), it.value());
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("JOURNEY_NOW"), QString::number(now().toMSecsSinceEpoch()));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--journey-child"), mode, token, at.table, QString::number(at.row)});
    if (!child.waitForStarted())
        return QStringLiteral("the child did not start");
    QByteArray said;
    if (at.table.isEmpty()) {
        if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            return QStringLiteral("the child did not finish its work (exit %1)").arg(child.exitCode());
    } else if (!killed_child::killWhenStopped(child, 30000, &said)) {
        // A kill step that kills nothing tests nothing.
        child.waitForFinished(30000);
        return QStringLiteral("the child was not killed at %1: it ended with %2 %3")
            .arg(at.name(), child.exitStatus() == QProcess::NormalExit ? QStringLiteral("exit") : QStringLiteral("a crash"))
            .arg(child.exitCode());
    }
    if (QString failure = startAgain(); !failure.isEmpty())
        return QStringLiteral("killed at %1: %2").arg(at.name(), failure);
    m_ref.started();
    m_ref.signedOut = false;
    m_ref.deleted = m_ref.storedDeleted;
    if (backingUp) {
        // A backup killed before its end is not listed; one that ended is.
        if (at.table.isEmpty())
            m_ref.backedUp();
        const QString failure = check();
        return failure.isEmpty() ? failure : QStringLiteral("killed at %1: %2").arg(at.name(), failure);
    }
    QList<RefEntry> after = restoring ? restored : m_ref.entries;
    // A restore's photos come down before its entries go in, and the next start goes on with
    // them: killed anywhere, the container's photos are back.
    if (restoring) {
        QList<RefEntry> before = m_ref.entries;
        m_ref.photosRestored(before);
        m_ref.photosRestored(after);
        m_ref.entries = before;
    }
    const qint64 deletedKey = deleting ? m_ref.entries[edited].created : 0;
    if (deleting) {
        after.removeAt(edited);
    } else if (!restoring) {
        RefEntry made = madeNow(token);
        if (editing) {
            made = after.takeAt(edited);
            made.text += QStringLiteral(" k");
            made.updated = nowKey();
        }
        made.stickers << RefSticker{made.newStickerId(now()), nameOf(StickerType::banana), 0.5, placedAt};
        after << made;
    }
    // Each change is one transaction: killed at any of its rows (a restore's photos, which come
    // down first, too) the diary is as it was; at the end it is the changed one.
    if (at.table.isEmpty()) {
        m_ref.entries = after;
        // A delete that went through stored the entry's creation key, which the new start read.
        if (deleting) {
            m_ref.deleted = m_ref.storedDeleted; // what the child started with
            m_ref.deletedEntry(deletedKey);
            m_ref.deleted = m_ref.storedDeleted;
        }
    } else if (deleting) {
        // A delete stores the entry's creation key before its rows go: killed while they go, the
        // entry stays and the next start knows its key.
        m_ref.deleted = m_ref.storedDeleted;
        m_ref.deletedEntry(deletedKey);
        m_ref.deleted = m_ref.storedDeleted;
    }
    const QString failure = check();
    return failure.isEmpty() ? failure : QStringLiteral("killed at %1: %2").arg(at.name(), failure);
}

QString TestJourneys::perform(const Step& step) {
    switch (step.kind) {
    case Kind::newEntry: {
        auto cubit = openCubit(std::nullopt);
        RefEntry ref = madeNow(QStringLiteral("e%1").arg(++m_ref.counter)); // of today, now
        cubit->richText()->insertText(0, ref.token);
        if (step.b % 2) {
            ref.mood = int(step.b % 5) + 1;
            cubit->selectedMood()->setValue(ref.mood);
        }
        settle();
        m_ref.entries << ref;
        return leave(*cubit, step.c, true, &m_ref.entries.last());
    }
    case Kind::deleteEntry: {
        if (m_ref.entries.isEmpty())
            return journeys::notRun(QStringLiteral("no entry to delete"));
        const int i = int(step.a % quint32(m_ref.entries.size()));
        const auto stored = storedEntry(m_ref.entries[i].token);
        if (!stored)
            return QStringLiteral("entry %1 is not in the feed").arg(m_ref.entries[i].token);
        auto cubit = openCubit(stored);
        runTask(cubit->deleteNoteFromDatabase(*stored));
        settle();
        cubit->dispose();
        m_ref.deletedEntry(m_ref.entries.takeAt(i).created);
        return {};
    }
    case Kind::search: {
        if (m_ref.entries.isEmpty())
            return journeys::notRun(QStringLiteral("no entry to search for"));
        // Its first word as typed, in capitals, or a word of the text beyond ASCII when it has one.
        const RefEntry& sought = m_ref.entries[int(step.a % quint32(m_ref.entries.size()))];
        QString query = sought.token;
        if (step.b % 3 == 1) {
            query = query.toUpper();
        } else if (step.b % 3 == 2) {
            for (const QString& word : sought.text.split(u' ', Qt::SkipEmptyParts))
                if (std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.unicode() > 127; }))
                    query = word;
        }
        QStringList expected, found;
        for (const RefEntry& e : m_ref.entries)
            if (e.title.contains(query, Qt::CaseInsensitive) || e.text.contains(query, Qt::CaseInsensitive))
                expected << e.token;
        // The search screen's list, as the user types the query.
        NoteDayPreviewSearchListModel results(NotesModel::instance());
        results.setQuery(query);
        for (const Note& n : results.results())
            found << tokenOf(n.text());
        QStringList sortedFound = found;
        expected.sort();
        sortedFound.sort();
        if (expected != sortedFound)
            return QStringLiteral("search \"%1\" found %2, expected %3")
                .arg(query, sortedFound.join(u','), expected.join(u','));
        if (step.c % 2 == 0 || results.results().isEmpty())
            return {};
        // Then one of the results is opened and edited from there.
        const Note picked = results.results()[int(step.c / 2 % quint32(results.results().size()))];
        RefEntry* ref = m_ref.byToken(tokenOf(picked.text()));
        if (!ref)
            return QStringLiteral("the search found an entry the diary does not have");
        auto cubit = openCubit(picked);
        cubit->switchToEditMode();
        const QString word = QStringLiteral(" found%1").arg(++m_ref.counter);
        cubit->richText()->insertText(cubit->richText()->document()->characterCount() - 1, word);
        ref->text += word;
        ref->updated = nowKey();
        settle();
        return leave(*cubit, quint32(Leave::done), false, ref);
    }
    case Kind::setPin:
        return setPin(step);
    case Kind::keyringTrouble:
        return keyringTrouble(step);
    case Kind::backUp:
        return backUp();
    case Kind::logInAndRestore:
        return logInAndRestore();
    case Kind::restore:
        return restore(step);
    case Kind::deleteDataFromPhone: {
        // The delete-data screen's dialog confirmed: the reset ends on the welcome screen.
        DeleteDataScreenController screen;
        if (keyringRefuses() && m_ref.pin) {
            // A keyring that cannot drop the PIN stops the wipe before anything goes; without a
            // PIN there is nothing of the diary's in it to drop.
            const int told = keyringToasts();
            screen.resetApp();
            const QString message = keyringMessageSince(told);
            m_keyring->state = InMemorySecureStore::State::open;
            if (NavigationService::navigator().topRouteName() == QLatin1String("/welcome"))
                return QStringLiteral(
                    "\"Delete data from phone\" wiped the diary while the keyring could not drop its PIN");
            return message;
        }
        // Without a PIN a refusing keyring has nothing of the diary's to drop: the wipe goes on.
        screen.resetApp();
        if (!platform::testing::waitUntil(
                [] { return NavigationService::navigator().topRouteName() == QLatin1String("/welcome"); }, 5000))
            return QStringLiteral("\"Delete data from phone\" did not end on the welcome screen");
        settle();
        while (NavigationService::navigator().canPop())
            NavigationService::navigator().pop();
        m_ref.entries.clear();
        m_ref.pin.reset();
        m_ref.storedDeleted.clear(); // with every other setting
        m_ref.photoFiles.clear();
        m_ref.photosOwed = false; // the owed download's mark goes with the settings
        m_ref.stoppedDownload.clear();
        m_ref.signedOut = true;
        m_ref.interruptionOff = true;
        return {};
    }
    case Kind::killDuringSave:
    case Kind::killDuringRestore:
    case Kind::killDuringEdit:
    case Kind::killDuringDelete:
    case Kind::killDuringBackup:
        return killChild(step);
    case Kind::fullDiskDone:
        return fullDiskDone(step);
    case Kind::containerFault:
        return containerFault(step);
    case Kind::settingsUnwritable:
        return settingsUnwritable(step);
    case Kind::deleteBackupData: {
        if (m_ref.signedOut)
            return journeys::notRun(QStringLiteral("signed out"));
        // "Delete backup data" on the delete-data screen, its question answered Delete.
        auto& navigator = NavigationService::navigator();
        const int dialogs = navigator.dialogs()->rowCount();
        // Every state the deletion passes through: a failure is resolved as soon as it shows.
        QList<backup::BackupProcessState> states;
        const auto watch = connect(&backupModel(), &backup::BackupModel::changed, this,
                                   [&] { states << backupModel().processState(); });
        const auto unwatch = qScopeGuard([&] { disconnect(watch); });
        bool progressClosed = false;
        const auto closing = connect(&m_dependencies->scripted, &ScriptedWidgets::closed, this,
                                     [&] { progressClosed = true; });
        const auto unclose = qScopeGuard([&] { disconnect(closing); });
        pageUnderDialogs();
        DeleteDataScreenController screen;
        screen.deleteBackupTapped();
        if (!platform::testing::waitUntil([&] { return navigator.dialogs()->rowCount() > dialogs; }, 3000))
            return QStringLiteral("\"Delete backup data\" asked nothing");
        navigator.closeTopDialog(true);
        if (!platform::testing::waitUntil([&] { return progressClosed; }, 20000))
            return QStringLiteral("\"Delete backup data\" left its progress dialog open");
        settle();
        for (backup::BackupProcessState state : states)
            if (backup::isError(state) || state == backup::BackupProcessState::interrupted)
                return QStringLiteral("deleting the backup failed (%1)").arg(backup::analyticsName(state));
        if (!states.contains(backup::BackupProcessState::success))
            return QStringLiteral("deleting the backup never succeeded");
        // Nothing of the app's is left in the container; the user's own file stays.
        QStringList left;
        QDirIterator files(containerRoot(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext())
            if (const QString file = files.next(); file != userFile())
                left << QDir(containerRoot()).relativeFilePath(file);
        if (!left.isEmpty())
            return QStringLiteral("\"Delete backup data\" left %1").arg(left.join(u','));
        m_ref.backups.clear();
        m_ref.cloudPhotos.clear();
        m_ref.signedOut = true; // until the next start signs in again
        return {};
    }
    case Kind::removePhotoFile: {
        // The user removes a photo file from the data folder with a file manager.
        QStringList files = QDir(ImageHelper::getOrCreateImagesDirectoryPath()).entryList(QDir::Files, QDir::Name);
        if (files.isEmpty())
            return journeys::notRun(QStringLiteral("no photo file"));
        const QString file = files[int(step.a % quint32(files.size()))];
        const QString content = fileHash(ImageHelper::getOrCreateImagesDirectoryPath() + u'/' + file);
        if (!QFile::remove(ImageHelper::getOrCreateImagesDirectoryPath() + u'/' + file))
            return QStringLiteral("could not remove %1").arg(file);
        for (RefEntry& e : m_ref.entries)
            for (QString& photo : e.photos)
                if (photo == content)
                    photo = QStringLiteral("missing:") + content;
        m_ref.photoFiles.remove(content);
        return {};
    }
    case Kind::restart:
        if (QString failure = startAgain(); !failure.isEmpty())
            return failure;
        m_ref.started();
        m_ref.deleted = m_ref.storedDeleted;
        if (QString failure = unlock(); !failure.isEmpty())
            return failure;
        // A new start signs the engine in again.
        m_ref.signedOut = false;
        return {};
    default:
        return editEntry(step);
    }
}

namespace {

// Four digits typed on a PIN screen's keypad.
void typePin(PinController& keypad, const QString& digits) {
    for (const QChar digit : digits)
        keypad.addSymbol(QString(digit));
}

} // namespace

QString TestJourneys::typeOnPinScreen(PinEntryController& screen, const QStringList& entries) {
    // Each entry is taken (or rejected) after the screen's pause, which clears the dots.
    // The last one saves, or leads on to the e-mail page.
    for (int i = 0; i < entries.size(); ++i) {
        typePin(*screen.pin(), entries[i]);
        if (i + 1 < entries.size() &&
            !platform::testing::waitUntil([&] { return screen.pin()->length() == 0; }, 3000))
            return QStringLiteral("the PIN screen kept %1 typed").arg(entries[i]);
        settle();
    }
    return {};
}

QString TestJourneys::startAgain() {
    if (keyringRefuses() && m_ref.pin) {
        try {
            newRoot();
            return QStringLiteral("a start opened while the keyring could not give back the PIN");
        } catch (const LockedKeyringError&) {
        }
        m_keyring->state = InMemorySecureStore::State::open;
    }
    // Without a PIN the start opens whatever the keyring's state.
    newRoot();
    m_keyring->state = InMemorySecureStore::State::open;
    return {};
}

QString TestJourneys::keyringTrouble(const Step& step) {
    using State = InMemorySecureStore::State;
    static const State states[] = {State::locked, State::promptCancelled, State::gone, State::replaced};
    m_keyring->state = states[step.a % 4];
    return {};
}

bool TestJourneys::keyringRefuses() const {
    using State = InMemorySecureStore::State;
    return m_keyring->state != State::open && m_keyring->state != State::replaced;
}

int TestJourneys::keyringToasts() const {
    const QStringList& texts = m_toastLog;
    return int(std::count_if(texts.cbegin(), texts.cend(),
                             [](const QString& text) { return text.contains(QLatin1String("keyring")); }));
}

QString TestJourneys::keyringMessageSince(int before) const {
    if (!platform::testing::waitUntil([&] { return keyringToasts() > before; }, 3000))
        return QStringLiteral("the refusing keyring was not told: %1")
            .arg(ToastHost::instance().texts().join(u'|'));
    settle();
    if (keyringToasts() != before + 1)
        return QStringLiteral("the refusing keyring was told %1 times").arg(keyringToasts() - before);
    return {};
}

QString TestJourneys::startCheck() {
    // The start's own check, on a model of its own: it reads the mark and the keyring as they are.
    SecureAccessModel start(m_keyring, platform::ServiceLocator::instance().get<PreferencesService>(),
                            [](bool) -> QCoro::Task<void> { co_return; });
    try {
        runTask(start.init());
    } catch (const LockedKeyringError&) {
        if (m_ref.pin && keyringRefuses())
            return {};
        return QStringLiteral("a start would not open: the keyring has no PIN the settings say is set");
    }
    if (start.pin() != m_ref.pin.value_or(QString()))
        return QStringLiteral("a start would ask for the PIN \"%1\", the user chose \"%2\"")
            .arg(start.pin(), m_ref.pin.value_or(QString()));
    if (start.pinFoundWithoutMark())
        return QStringLiteral("a start would ask for a PIN the settings say is not set");
    return {};
}

QString TestJourneys::setPin(const Step& step) {
    // The settings' PIN screens: a new PIN typed twice (no recovery e-mail), a changed one after
    // a wrong and the right current PIN, or the PIN removed with the current one. A keyring that
    // refuses keeps the PIN as it was, and one message says so.
    const bool refused = keyringRefuses();
    const std::optional<QString> pinBefore = m_ref.pin, previousBefore = m_ref.previousPin;
    const int told = keyringToasts();
    auto& navigator = NavigationService::navigator();
    const auto pinIs = [this](const std::optional<QString>& pin) {
        auto* secure = models().get<SecureAccessModel>();
        return platform::testing::waitUntil(
            [&] { return secure->hasPinDefined() == pin.has_value() && (!pin || secure->pin() == *pin); }, 3000);
    };
    QString pin = QStringLiteral("%1").arg(1000 + step.a % 9000);
    if (m_ref.pin == pin)
        pin = QStringLiteral("%1").arg(1000 + (step.a + 1) % 9000);
    const QString wrong = m_ref.pin == QLatin1String("0000") ? QStringLiteral("0001") : QStringLiteral("0000");
    QString failure;
    if (!m_ref.pin) {
        navigator.pushNamed(QStringLiteral("/configure_pin"));
        ConfigurePinController screen;
        failure = typeOnPinScreen(screen, {pin, pin});
        if (failure.isEmpty() && screen.page() != 1)
            failure = QStringLiteral("the PIN typed twice led to no e-mail page");
        screen.emailSkipTapped();
        m_ref.pin = pin;
    } else if (step.b % 3 == 2) {
        navigator.pushNamed(QStringLiteral("/remove_pin"));
        RemovePinController screen;
        failure = typeOnPinScreen(screen, {wrong, *m_ref.pin});
        m_ref.previousPin = std::exchange(m_ref.pin, std::nullopt);
    } else {
        navigator.pushNamed(QStringLiteral("/change_pin"));
        ChangePinController screen;
        failure = typeOnPinScreen(screen, {wrong, *m_ref.pin, pin, pin});
        m_ref.previousPin = std::exchange(m_ref.pin, pin);
    }
    if (refused) {
        m_ref.pin = pinBefore;
        m_ref.previousPin = previousBefore;
        settle();
        if (failure.isEmpty())
            failure = keyringMessageSince(told);
    }
    m_keyring->state = InMemorySecureStore::State::open;
    if (failure.isEmpty() && !pinIs(m_ref.pin))
        failure = QStringLiteral("the PIN screens left the PIN %1").arg(models().get<SecureAccessModel>()->pin());
    while (navigator.canPop())
        navigator.pop();
    settle();
    return failure;
}

QString TestJourneys::unlock() {
    // The splash's choice of the first route: with a PIN, the lock screen, which a wrong PIN
    // keeps and the chosen one opens.
    const RouteSettings first = SplashScreenController::getNextScreenRouteSettings(
        false, models().get<SecureAccessModel>()->hasPinDefined(), QStringLiteral("/main"), std::nullopt);
    if ((first.name == QLatin1String("/pin")) != m_ref.pin.has_value())
        return QStringLiteral("the start chose %1 with %2")
            .arg(first.nameOrEmpty(), m_ref.pin ? "a PIN" : "no PIN");
    if (!m_ref.pin)
        return {};
    auto& navigator = NavigationService::navigator();
    navigator.pushNamed(first.nameOrEmpty(), first.arguments);
    const int depth = navigator.depth();
    PinScreenController lock;
    lock.opened();
    // A made-up PIN, and the one the user had before a change.
    QStringList wrong{*m_ref.pin == QLatin1String("0000") ? QStringLiteral("0001") : QStringLiteral("0000")};
    if (m_ref.previousPin && m_ref.previousPin != m_ref.pin)
        wrong << *m_ref.previousPin;
    for (const QString& digits : wrong) {
        typePin(*lock.pinController(), digits);
        if (!platform::testing::waitUntil([&] { return lock.pinController()->length() == 0; }, 3000))
            return QStringLiteral("the wrong PIN %1 stayed in the field").arg(digits);
        settle();
        if (navigator.depth() != depth || navigator.topRouteName() != QLatin1String("/pin"))
            return QStringLiteral("the wrong PIN %1 opened the lock screen").arg(digits);
    }
    typePin(*lock.pinController(), *m_ref.pin);
    if (!platform::testing::waitUntil([&] { return navigator.topRouteName() != QLatin1String("/pin"); }, 3000))
        return QStringLiteral("the chosen PIN %1 did not open the lock screen").arg(*m_ref.pin);
    while (navigator.canPop())
        navigator.pop();
    return {};
}

QString TestJourneys::check() {
    // The one photo a stopped download brings, once it is in.
    if (!m_ref.stoppedDownload.isEmpty()) {
        QSet<QString> came;
        const QString folder = ImageHelper::getOrCreateImagesDirectoryPath();
        for (const QString& file : QDir(folder).entryList(QDir::Files))
            if (const QString photo = fileHash(folder + u'/' + file); m_ref.stoppedDownload.contains(photo))
                came << photo;
        if (came.size() > 1)
            return QStringLiteral("a photo download stopped at its first photo brought %1").arg(came.values().join(u','));
        if (!came.isEmpty()) {
            const QString photo = *came.cbegin();
            m_ref.stoppedDownload.clear();
            m_ref.photoFiles << photo;
            for (RefEntry& e : m_ref.entries)
                for (QString& p : e.photos)
                    if (p == QStringLiteral("missing:") + photo)
                        p = photo;
        }
    }
    // The store as a restore reads it: a new provider over the file.
    auto provider = std::make_shared<SQLiteDatabaseProvider>();
    runTask(provider->initializeDatabase());
    const QList<Note> stored = runTask(provider->getNotes());
    const QString images = ImageHelper::getOrCreateImagesDirectoryPath();
    QStringList actual, expected;
    QSet<QString> named;
    for (const Note& n : stored) {
        RefEntry e;
        e.text = n.text();
        e.token = tokenOf(e.text);
        e.title = n.title();
        e.mood = n.mood();
        e.date = n.dateTime().date();
        e.time = n.dateTime().time();
        e.offset = n.dateTime().offsetFromUtc();
        e.created = n.creationDateTimeKey();
        e.updated = n.lastUpdatedDateTimeKey();
        e.background = n.background();
        e.listType = n.listType();
        const NoteTextStyle style = n.noteTextStyle();
        e.fontSize = nameOf(style.fontSizeType);
        e.fontStyle = nameOf(style.fontStyleType);
        e.textColor = nameOf(style.textColorType);
        e.alignment = nameOf(style.alignmentType);
        e.pinFlag = n.shouldShowPin();
        for (const QString& name : n.imageNameList()) {
            named << name;
            e.photos << fileHash(images + u'/' + name);
        }
        if (n.stickers())
            for (const StickerData& s : *n.stickers())
                e.stickers << RefSticker{s.stickerId, nameOf(s.stickerType), s.rotation, s.position};
        actual << e.render(formattingOf(n.content()));
    }
    for (const RefEntry& e : m_ref.entries)
        expected << e.render();
    actual.sort();
    expected.sort();
    if (actual != expected)
        return QStringLiteral("the store holds\n    %1\n  the reference\n    %2")
            .arg(actual.join(QStringLiteral("\n    ")), expected.join(QStringLiteral("\n    ")));

    // The feed's model shows what the store holds, field by field.
    const auto whole = [](const Note& n) {
        QStringList st;
        if (n.stickers())
            for (const StickerData& s : *n.stickers())
                st << QStringLiteral("%1/%2/%3,%4/%5")
                          .arg(s.stickerId)
                          .arg(nameOf(s.stickerType))
                          .arg(s.position.x(), 0, 'f', 4)
                          .arg(s.position.y(), 0, 'f', 4)
                          .arg(s.rotation, 0, 'f', 4);
        st.sort();
        return QStringList{QString::number(n.id()), QString::number(n.dateTimeKey()),
                           QString::number(n.creationDateTimeKey()), QString::number(n.lastUpdatedDateTimeKey()),
                           QString::number(n.mood()), n.title(), n.content(), n.images(), n.style(), n.background(),
                           n.listType(), st.join(u' ')}
            .join(u'|');
    };
    QStringList inStore, inFeed;
    for (const Note& n : stored)
        inStore << whole(n);
    for (const Note& n : NotesModel::instance().notesExpanded())
        inFeed << whole(n);
    inStore.sort();
    inFeed.sort();
    if (inStore != inFeed)
        return QStringLiteral("the feed shows\n    %1\n  the store holds\n    %2")
            .arg(inFeed.join(QStringLiteral("\n    ")), inStore.join(QStringLiteral("\n    ")));

    {
        SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READONLY);
        const int orphans =
            db.execAndGet("SELECT COUNT(*) FROM stickers WHERE stickerNoteId NOT IN (SELECT id FROM notes)")
                .getInt();
        if (orphans)
            return QStringLiteral("%1 sticker rows belong to no entry").arg(orphans);
        const QString integrity = QString::fromStdString(db.execAndGet("PRAGMA integrity_check").getString());
        if (integrity != QLatin1String("ok"))
            return QStringLiteral("integrity_check: %1").arg(integrity);
    }

    // Photo files are written once and kept: a photo taken off its entry, or an entry deleted,
    // leaves its file until all data is deleted. JOURNEY_STRICT_PHOTOS=1 reports such files.
    if (qEnvironmentVariableIntValue("JOURNEY_STRICT_PHOTOS")) {
        QStringList strays;
        for (const QString& file : QDir(images).entryList(QDir::Files))
            if (!named.contains(file))
                strays << file;
        if (!strays.isEmpty())
            return QStringLiteral("photo files no entry names: %1").arg(strays.join(u','));
    }

    // The deleted entries' creation keys, which keep a merge from bringing them back: those the
    // process knows and those the next start reads.
    if (NotesModel::instance().lastDeletedNoteCreationDates() != m_ref.deleted) {
        QStringList known, expected;
        for (qint64 key : NotesModel::instance().lastDeletedNoteCreationDates())
            known << QString::number(key);
        for (qint64 key : m_ref.deleted)
            expected << QString::number(key);
        return QStringLiteral("the diary knows the deleted keys %1, the reference %2").arg(known.join(u' '), expected.join(u' '));
    }
    {
        QStringList expected;
        for (auto it = m_ref.storedDeleted.crbegin(); it != m_ref.storedDeleted.crend(); ++it)
            expected << QString::number(*it);
        const QString stored = platform::KeyValueStore::shared()
                                   ->getString(QStringLiteral("lastDeletedNoteCreationDates"))
                                   .value_or(QString());
        if (stored != expected.join(u' '))
            return QStringLiteral("the stored deleted keys are \"%1\", the reference \"%2\"").arg(stored, expected.join(u' '));
    }

    if (models().get<SecureAccessModel>()->hasPinDefined() != m_ref.pin.has_value())
        return QStringLiteral("a PIN is %1 defined").arg(m_ref.pin ? "not" : "still");
    if (m_ref.pin && models().get<SecureAccessModel>()->pin() != *m_ref.pin)
        return QStringLiteral("the PIN is %1, the user chose %2")
            .arg(models().get<SecureAccessModel>()->pin(), *m_ref.pin);
    // Whether the next start locks, and with which PIN.
    if (const QString start = startCheck(); !start.isEmpty())
        return start;

    QFile user(userFile());
    if (!user.open(QIODevice::ReadOnly) || user.readAll() != userFileText)
        return QStringLiteral("the user's own file in the container changed");
    if (!m_ref.signedOut) {
        runTask(backupModel().updateBackupInfoList());
        if (backupModel().cachedBackupInfoList().size() != size_t(m_ref.backups.size()))
            return QStringLiteral("the container lists %1 backups, the reference %2")
                .arg(backupModel().cachedBackupInfoList().size())
                .arg(m_ref.backups.size());
    }
    if (!m_dependencies->scripted.unexpected.isEmpty())
        return QStringLiteral("unexpected dialogs: %1").arg(m_dependencies->scripted.unexpected.join(u','));
    return {};
}

namespace {

// "kind a b c" per step, steps split by ";": a shrunk journey written down.
QList<Step> stepsFrom(const QString& text) {
    return journeys::stepsFrom<Step>(text, [](const QStringList& words) {
        int k = 0;
        while (k < int(Kind::count) && QLatin1String(kindName(Kind(k))) != words.value(0))
            ++k;
        Q_ASSERT(k < int(Kind::count));
        return Step{Kind(k), words.value(1).toUInt(), words.value(2).toUInt(), words.value(3).toUInt()};
    });
}

} // namespace

journeys::Driver<Step> TestJourneys::driver() {
    return journeys::Driver<Step>({.startOver = [this] { startOver(); },
                                   .perform =
                                       [this](const Step& s) {
                                           m_clock->advance(std::chrono::minutes(1));
                                           return perform(s);
                                       },
                                   .check = [this] { return check(); },
                                   .generate = generate,
                                   .describe = describe,
                                   .row = rowOf,
                                   .replay = [](const QString& text) { return stepsFrom(text); }});
}

QString TestJourneys::run(const QList<Step>& steps, int* failedAt) {
    return driver().run(steps, failedAt);
}

void TestJourneys::journeys() {
    // The fixed seeds `make test` walks pass on this tree; others are for the long run.
    const auto figures = driver().walk(QStringLiteral("1-6"), 25, QStringLiteral("journeys"));
    QVERIFY2(figures.failures.isEmpty(), qPrintable(figures.failures.join(QStringLiteral("\n\n"))));
}

// Journeys the random run once shrunk to, kept as cases of their own.
void TestJourneys::shrunkJourneys_data() {
    QTest::addColumn<QString>("steps");
    journeys::PartRows rows;
    // The editor's sticker order is not the order they were placed in: the rotation of the one
    // turned must land on that one.
    rows.add("two stickers placed, each turned",
        "newEntry 0 0 1; addSticker 0 0 2; addSticker 0 1 2; moveSticker 0 0 2; moveSticker 0 1 1");
    rows.add("a restore cancelled under its progress dialog leaves the diary",
        "backUp; newEntry 0 0 1; restore 0 2 0");
    rows.add("a different photo under a name a backup already holds",
        "newEntry 0 0 1; addPhoto 0 0 1; backUp; deleteDataFromPhone; restart; newEntry 0 0 1; addPhoto 0 "
           "0 1; "
           "backUp; deleteDataFromPhone; restart; restore 0 3 0");
    rows.add("killed saving a new entry with a sticker",
        "newEntry 0 0 1; killDuringSave 0 1 0; addSticker 0 0 1");
    rows.add("killed saving an edited entry with a new sticker",
        "newEntry 0 0 1; addSticker 0 0 1; killDuringEdit 0 1 0; moveSticker 0 0 1");
    rows.add("killed restoring a backup with photos and stickers",
        "newEntry 0 0 1; addPhoto 0 0 1; addSticker 0 0 1; backUp; newEntry 0 0 0; killDuringRestore 1 0 0");
    // Killed at every row an edit's save writes: the entry's row, an old sticker's row going, each
    // new sticker row.
    rows.add("killed saving an edit at the entry's row",
        "newEntry 0 0 1; addSticker 0 0 1; addSticker 0 1 1; killDuringEdit 0 0 0");
    rows.add("killed saving an edit at an old sticker's row",
        "newEntry 0 0 1; addSticker 0 0 1; addSticker 0 1 1; killDuringEdit 1 1 0");
    rows.add("killed saving an edit at the first sticker row",
        "newEntry 0 0 1; addSticker 0 0 1; addSticker 0 1 1; killDuringEdit 0 2 0");
    rows.add("killed saving an edit at the last sticker row",
        "newEntry 0 0 1; addSticker 0 0 1; addSticker 0 1 1; killDuringEdit 2 2 0");
    rows.add("killed deleting an entry with stickers",
        "newEntry 0 0 1; addSticker 0 0 1; newEntry 0 0 1; killDuringDelete 0 0 0; killDuringDelete 0 1 0");
    rows.add("killed clearing the old diary for a restore",
        "newEntry 0 0 1; addSticker 0 0 1; backUp; newEntry 0 0 1; addSticker 1 0 1; killDuringRestore 0 0 0; "
           "killDuringRestore 0 1 0");
    // A save that fails for a full disk keeps the entry open with what was typed; Done once
    // space is back saves it.
    rows.add("Done on a full disk, then again with space: a new entry", "fullDiskDone 0 1 0");
    rows.add("Done on a full disk, then again with space: an edit", "newEntry 0 0 1; fullDiskDone 0 0 0");
    // The long entry deleted leaves free pages in the file: the full disk takes them too.
    rows.add("Done on a full disk after a long entry was deleted",
        "fullDiskDone 336683827 504996257 1274590235; editText 1984966209 241958497 2468980383; "
           "deleteEntry 1132397714 2752398310 1533209815; fullDiskDone 2026347493 1509574062 4241626728");
    // Searches in other case and beyond ASCII, then an entry opened from the results and edited.
    // The progress dialog's cancel: while the backup is read the diary stays; once its entries
    // go in, the restore ends as if not cancelled.
    rows.add("a restore cancelled as the backup is read",
        "newEntry 0 0 1; addSticker 0 0 1; backUp; newEntry 0 0 1; restore 0 2 0");
    rows.add("a restore cancelled as its entries go in",
        "newEntry 0 0 1; addSticker 0 0 1; backUp; newEntry 0 0 1; restore 0 6 0");
    // Signing in again after "Delete data from phone" merges the newest backup, or writes a first
    // one; the backup right after it is a second.
    rows.add("a backup right after a wipe", "newEntry 0 0 1; deleteDataFromPhone; backUp");
    rows.add("signed in after a wipe: the backup merged, a deleted entry kept out",
        "newEntry 0 0 1; newEntry 0 0 1; addPhoto 1 0 1; backUp; editText 1 0 1; deleteEntry 0 0 0; "
           "deleteDataFromPhone; newEntry 0 0 1; logInAndRestore; restart; logInAndRestore");
    // The nights the clock changes: 02:44 on the night it goes back is its first pass (+02:00),
    // 02:43 on the night it jumps ahead is 03:43, and the dialogs open on what the entry holds.
    rows.add("an entry moved into the hour shown twice, then into the hour skipped",
        "newEntry 0 0 1; editDate 0 309 1; editDate 0 304 1; editDate 0 5 1");
    rows.add("a merge takes the newer copy of each entry",
        "newEntry 0 0 1; backUp; editTitle 0 0 1; backUp; restore 1 3 1; logInAndRestore");
    // The PIN through its screens, and the lock screen of the next start.
    rows.add("a PIN set, changed, removed, each with the lock screen after a restart",
             "setPin 1 0 0; restart; setPin 2 0 0; restart; setPin 3 2 0; restart");
    // A keyring that locks, has its prompt cancelled or goes before a removal, a wipe or a start
    // changes nothing: each later start locks with the PIN the user still has.
    rows.add("the PIN removed, the diary wiped and a start while the keyring refuses",
             "setPin 1 0 0; keyringTrouble 0 0 0; setPin 2 2 0; restart; keyringTrouble 1 0 0; "
             "deleteDataFromPhone; "
             "keyringTrouble 2 0 0; restart; deleteDataFromPhone; restart");
    rows.add("a PIN changed and set while the keyring refuses or was replaced",
             "setPin 1 0 0; keyringTrouble 3 0 0; setPin 5 0 0; restart; keyringTrouble 0 0 0; setPin 6 1 0; "
             "setPin 7 2 0; keyringTrouble 2 0 0; setPin 8 0 0; restart");
    rows.add("the same refusal told twice, each counted",
             "keyringTrouble 0 0 0; setPin 1 0 0; keyringTrouble 0 0 0; setPin 1 0 0");
    rows.add("no PIN, the keyring refusing, the diary wiped",
             "newEntry 0 0 1; keyringTrouble 0 0 0; deleteDataFromPhone; restart; newEntry 0 0 1");
    rows.add("killed as an entry is saved while the keyring refuses the set PIN",
             "setPin 1 0 0; keyringTrouble 1 0 0; killDuringSave 0 0 0; newEntry 0 0 1");
    rows.add("guided templates after a list, in a font of its own, then edited",
        "newEntry 0 0 1; editList 0 0 1; useTemplate 0 6 0; editStyle 0 1 1; useTemplate 0 3 1; editText 0 0 0; "
           "restart; backUp; restore 0 3 0");
    // Killed as a backup writes its entries, and as a restore downloads a photo.
    rows.add("killed as a backup writes into the container",
        "newEntry 0 0 1; addPhoto 0 0 1; killDuringBackup 0 0 0; killDuringBackup 0 1 0; restore 0 3 0");
    rows.add("killed as a restore downloads a photo",
        "newEntry 0 0 1; addPhoto 0 0 1; backUp; deleteDataFromPhone; restart; killDuringRestore 0 1 0; "
           "restore 0 3 0");
    // A photo file removed by hand comes back from the container with a restore, also one killed
    // before its entries went in: its photos come first, and the next start goes on with them.
    rows.add("a photo removed by hand, then a restore killed as it replaces the entries",
        "newEntry 1664245539 548883451 2260744567; addPhoto 321383845 2288399818 3759564835; backUp; "
           "addSticker 1660122783 381161599 3669884119; removePhotoFile 3738158589 2117903895 2394083310; "
           "killDuringRestore 1089167027 3986935467 1384299264");
    // After "Delete data from phone" a stop no longer interrupts: a restore cancelled as the
    // backup is read sets up its photo download, which stops at once and is owed to the next start.
    rows.add("a restore cancelled as the backup is read after a wipe, a deleted entry's photo in the container",
        "newEntry 0 0 1; addPhoto 0 0 1; backUp; deleteDataFromPhone; logInAndRestore; deleteEntry 0 0 0; "
           "restore 0 2 0; restart");
    // What is typed under a template's questions is in the text's face, not the questions'.
    rows.add("typed on after a template's questions", "newEntry 0 0 1; useTemplate 0 0 2; editText 0 0 0");
    rows.add("searched in capitals and beyond ASCII, a result edited",
        "newEntry 0 0 1; editText 0 0 0; newEntry 0 0 1; editText 1 2 2; search 0 1 1; search 1 2 3; search 1 0 0");
    // The disk refuses: the diary and the container keep what they had, and one message says why.
    rows.add("a backup into a full container",
             "newEntry 0 0 1; backUp; newEntry 0 0 1; containerFault 0 0 0; restart");
    rows.add("a backup into a read-only container", "newEntry 0 0 1; containerFault 0 1 0; backUp");
    rows.add("a restore from a full container",
             "newEntry 0 0 1; backUp; newEntry 0 0 1; containerFault 0 0 1");
    rows.add("a restore from a read-only container",
             "newEntry 0 0 1; backUp; deleteEntry 0 0 0; containerFault 0 1 1");
    // The photos a restore brings are put in the data folder, whatever the container takes.
    rows.add("a restore from a full container brings a photo removed by hand",
             "newEntry 0 0 1; addPhoto 0 0 1; backUp; removePhotoFile 0 0 0; containerFault 0 0 1");
    rows.add("a restore from a read-only container brings a photo removed by hand",
             "newEntry 0 0 1; addPhoto 0 0 1; backUp; removePhotoFile 0 0 0; containerFault 0 1 1");
    rows.add("the settings file unwritable during a new entry's Done", "settingsUnwritable 0 0 0; restart");
    rows.add("the settings file unwritable during a backup",
             "newEntry 0 0 1; settingsUnwritable 0 1 0; restart");
    rows.add("the settings file unwritable during a restore",
             "newEntry 0 0 1; backUp; newEntry 0 0 1; settingsUnwritable 0 2 0; restart");
    rows.add("the settings file unwritable during a start",
             "newEntry 0 0 1; settingsUnwritable 0 3 0; newEntry 0 0 1");
}

void TestJourneys::shrunkJourneys() {
    QFETCH(QString, steps);
    const QString failure = run(stepsFrom(steps));
    if (!failure.isEmpty())
        qInfo().noquote() << failure;
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// An entry whose stored text is not plain ASCII, or not what this app writes (a byte order
// mark, a byte that is no UTF-8), keeps the text it showed at first through a second save,
// restarts, a backup, "Delete data from phone" and the restore.
void TestJourneys::storedTextLastsTheAfternoon_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("non-ASCII") << QByteArray("[{\"insert\":\"") << QByteArray(" Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80 \xe6\x97\xa5\\n\"}]");
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf[{\"insert\":\"") << QByteArray(" x\\n\"}]");
    QTest::newRow("undecodable byte") << QByteArray("[{\"insert\":\"") << QByteArray(" a\xff" "b\\n\"}]");
    QTest::newRow("lead byte split by a key") << QByteArray("[{\"insert\":\"") << QByteArray(" a\xc3\"},{\"insert\":\"\xa4\\n\"}]");
}

void TestJourneys::storedTextLastsTheAfternoon() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    startOver();
    QCOMPARE(perform(Step{Kind::newEntry, 0, 0, 0}), QString());
    RefEntry& ref = m_ref.entries.first();
    const QByteArray bytes = before + ref.token.toLatin1() + after;
    {
        SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("UPDATE notes SET content = CAST(x'" + bytes.toHex().toStdString() + "' AS TEXT)");
    }
    QCOMPARE(perform(Step{Kind::restart}), QString());
    const auto shown = storedEntry(ref.token);
    QVERIFY(shown);
    // What the content decodes to, read the way any entry reads its content.
    const Note decoded(NoteFields{.id = 1, .dateTimeKey = 1, .creationDateTimeKey = 1, .content = QString::fromUtf8(bytes)});
    QCOMPARE(shown->text(), decoded.text());
    ref.text = decoded.text();

    const QList<Step> afternoon =
        stepsFrom("editMood 0 2 0; restart; editText 0 0 0; restart; backUp; deleteDataFromPhone; restart; "
                  "restore 0 3 0; restart; editTitle 0 0 0; backUp; restart; restore 0 3 0");
    for (const Step& step : afternoon) {
        QString failure = perform(step);
        if (failure.isEmpty())
            failure = check();
        QVERIFY2(failure.isEmpty(), qPrintable(describe(step) + QStringLiteral(": ") + failure));
    }
}

void TestJourneys::unreadEarlierDaysNeverReplaceTheLastBackup() {
    // The start shows the latest days and the read of the earlier ones fails (a bad disk): a
    // backup made then must fail rather than put the latest days in the container as the diary.
    startOver();
    QString steps =
        QStringLiteral("newEntry 0 0 1; newEntry 0 0 1; newEntry 0 0 1; newEntry 0 0 1; newEntry 0 0 1; "
                       "newEntry 0 0 1; ");
    for (int i = 0; i < 6; ++i)
        steps += QStringLiteral("editDate %1 %2 1; ").arg(i).arg(i * 10);
    steps += QStringLiteral("restart; backUp");
    QCOMPARE(run(stepsFrom(steps)), QString());
    QCOMPARE(check(), QString());

    SQLiteDatabaseProvider::firstScreenEntries = 1;
    SQLiteDatabaseProvider::beforeReadingRest = [] { throw platform::Exception("disk I/O error"); };
    m_stagedStart = true;
    const auto back = qScopeGuard([this] {
        SQLiteDatabaseProvider::firstScreenEntries = 40;
        SQLiteDatabaseProvider::beforeReadingRest = nullptr;
        m_stagedStart = false;
    });
    QCOMPARE(perform(Step{Kind::restart}), QString());
    NotesModel& notes = NotesModel::instance();
    QVERIFY(!notes.isComplete());
    notes.startReadingRest();
    QCOMPARE(notes.storage().trackedDatesList().size(), 1); // the read has ended, and failed
    QString failure;
    try {
        runTask(backup::backupData(backupModels(), QStringLiteral("settings")));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    QVERIFY2(failure.contains(QStringLiteral("disk I/O error")), qPrintable(failure));
    QCOMPARE(backupModel().processState(), backup::BackupProcessState::errorUnknown);
    QVERIFY(m_dependencies->scripted.progress); // the dialog shows the failure
    QVERIFY(!notes.isComplete());
    runTask(backupModel().updateBackupInfoList());
    QCOMPARE(backupModel().cachedBackupInfoList().size(), std::size_t(1));
    QCOMPARE(backupModel().cachedBackupInfoList().front().noteCount, qint64(6));

    // The next start reads every entry, and the backup still restores all of them.
    SQLiteDatabaseProvider::beforeReadingRest = nullptr;
    m_stagedStart = false;
    for (const Step& step : stepsFrom(QStringLiteral("restart; restore 0 3 0"))) {
        QString failure = perform(step);
        if (failure.isEmpty())
            failure = check();
        QVERIFY2(failure.isEmpty(), qPrintable(describe(step) + QStringLiteral(": ") + failure));
    }
}

int main(int argc, char* argv[]) {
#ifdef QT_WIDGETS_LIB
    QApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv);
#endif
    TestJourneys test;
    const QStringList args = app.arguments();
    if (args.size() == 6 && args.at(1) == QLatin1String("--journey-child"))
        return test.runChild(args.at(2), args.at(3), args.at(4), args.at(5).toInt());
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_journeys.moc"
