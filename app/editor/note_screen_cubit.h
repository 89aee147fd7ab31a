#pragma once
#include "image_paths_observable.h"
#include "note_page_decor.h"
#include "note_screen_analytics.h"
#include "note_screen_state.h"
#include "note_screen_view.h"
#include "note_text_styler.h"
#include "rich_text_controller.h"
#include "sticker_layer.h"
#include "template_tutorial.h"
#include "service/new_feature_manager.h"
#include "base/base_cubit.h"
#include "widgets/pickers/observables.h"

#include <QCoroTask>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <QtQml/qqmlregistration.h>

namespace diary {

class ModelScope;
class NotesModel;
class StreakService;

// The note screen's state holder: opens one entry, tracks whether it holds data, stores,
// updates or deletes it, and runs the decoration, sticker, photo and template operations. The
// whole-text style, the list kind and status bar, the sticker geometry, the template tutorial
// and what is reported go to their own parts; this class keeps the state and the order.
// Delays run on the process clock's timers and are parented to the holder, so a holder that
// is gone runs none of them.
class NoteScreenCubit : public diary::BaseCubitObject, public BaseCubit<NoteScreenCubit, NoteScreenState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page's NoteScreenPageState")
    Q_PROPERTY(RichTextController* richText READ richText CONSTANT)
    Q_PROPERTY(diary::IntObservable* selectedMood READ selectedMood CONSTANT)
    Q_PROPERTY(diary::ImagePathsObservable* imagePaths READ imagePaths CONSTANT)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    // Everything else the page draws from.
    Q_PROPERTY(diary::NoteScreenView view READ view NOTIFY viewChanged)
    Q_PROPERTY(bool hasNewBackgroundLabels READ hasNewBackgroundLabels CONSTANT)
    Q_PROPERTY(bool hasNewFontStyleLabels READ hasNewFontStyleLabels CONSTANT)

public:
    static constexpr int photoLimit = 15;
    static constexpr int stickerLimit = NoteScreenView::stickerLimit;

    using Action = std::function<void()>;

    explicit NoteScreenCubit(std::shared_ptr<StreakService> streakService);
    ~NoteScreenCubit() override;

    // ---- opening and the view's life
    void initNoteScreenStateWithData(std::optional<Note> note, std::optional<QDateTime> dateTime,
                                     std::optional<int> mood, bool readOnly);
    // Takes the models from the app root's scope; measures the title line.
    void onDidChangeDependencies();
    void dispose() override;
    // The screen could not be made for its entry (`failure`): from now on it shows nothing of
    // the entry to change, stores and deletes nothing, and only lets the user leave.
    void failOpening(std::exception_ptr failure);
    bool openFailed() const { return m_openFailure != nullptr; }
    std::exception_ptr openFailure() const { return m_openFailure; }

    // ---- leaving
    QCoro::Task<void> onDoneButtonTap(Action navigateToMainWithResult);
    // Whether the view shall pop with the result itself.
    QCoro::Task<bool> onBackPressed(Action navigateToMainWithResult, Action navigateToMainIfAbsent);
    QCoro::Task<void> onApplicationStoppedListener();
    // The user chose to drop what could not be saved: stopping writes nothing more.
    void discardUnsaved() { m_discarded = true; }
    // Something the user changed is not in the store yet.
    bool hasUnsavedChanges() const
    {
        return !m_discarded && !openFailed() && (m_userChanges != m_savedChanges || (!state().note && m_hasData));
    }
    QCoro::Task<void> deleteNoteFromDatabase(Note note);

    // ---- modes, focus and caret
    Q_INVOKABLE void switchToEditMode();
    Q_INVOKABLE void switchToReadMode();
    Q_INVOKABLE void onEditButtonTap();
    // A read-mode tap on the body's text, at that caret position.
    Q_INVOKABLE void onTextEditorTap(int position);
    Q_INVOKABLE void onTitleTap();
    Q_INVOKABLE void onTitleSubmitted();
    Q_INVOKABLE void onNoteScreenScrollViewTap();
    Q_INVOKABLE void onDateSelectorButtonTap();
    Q_INVOKABLE void unfocusKeyboard();
    Q_INVOKABLE void hideKeyboard();
    // The title cut to its first 64 user-perceived characters.
    static QString limitTitle(const QString& title);
    static constexpr int titleLimit = 64;
    // A title restored from elsewhere may be far longer than one typed: the field shows this
    // many characters of it at most (its one line lays out everything it holds).
    static constexpr qsizetype shownTitleLength = 4096;
    Q_INVOKABLE void applyStatusBarColor();
    // The view tells where the focus is.
    Q_INVOKABLE void setBodyFocused(bool focused);
    Q_INVOKABLE void setTitleFocused(bool focused);
    bool bodyHasFocus() const { return m_bodyFocused; }
    bool titleHasFocus() const { return m_titleFocused; }

    // ---- layout the view reports
    Q_INVOKABLE void setNoteContentConstraints(double maxWidth, double maxHeight, double keyboardInset = 0);
    // Scroll offset and extent of the page.
    Q_INVOKABLE void setScrollMetrics(double offset, double maxExtent);
    // The screen edges of the app bar's bottom, the content column's top and bottom and the
    // bottom bar's top; the bar looks follow them.
    Q_INVOKABLE void updateBarTypes(double appBarBottom, double contentTop, double contentBottom,
                                    double bottomBarTop);
    Q_INVOKABLE void setTemplateIconRect(const QRectF& rect);
    Q_INVOKABLE QRectF getTemplateIconRect() const { return m_templateIconRect.value_or(QRectF()); }

    // ---- text style
    Q_INVOKABLE void onShowEditTextStyleSheet();
    // What the feature promotion says, read where the sheets open.
    bool hasNewFontStyleLabels() const { return NewFeatureManager::instance().hasNewTextFontStyles(); }
    Q_INVOKABLE bool isTextFontStyleSupported() const
    {
        return NewFeatureManager::instance().isNewFontsAvailable();
    }
    void onChangeFontStyle(FontStyleType type);
    void onChangeTextColor(TextColorType type);
    void onChangeFontSize(FontSizeType type);
    void onChangeAlignment(AlignmentType type);
    // By value name, for the sheets (an unknown name does nothing).
    Q_INVOKABLE void changeFontStyle(const QString& v) { byName(v, &NoteScreenCubit::onChangeFontStyle); }
    Q_INVOKABLE void changeTextColor(const QString& v) { byName(v, &NoteScreenCubit::onChangeTextColor); }
    Q_INVOKABLE void changeFontSize(const QString& v) { byName(v, &NoteScreenCubit::onChangeFontSize); }
    Q_INVOKABLE void changeAlignment(const QString& v) { byName(v, &NoteScreenCubit::onChangeAlignment); }
    Q_INVOKABLE void trackTextStyleSave();

    // ---- background
    Q_INVOKABLE void onShowBackgroundsSheet();
    bool hasNewBackgroundLabels() const { return NewFeatureManager::instance().hasNewBackgrounds(); }
    void onChangeBackground(NoteBackground background);
    Q_INVOKABLE void changeBackground(const QString& v) { byName(v, &NoteScreenCubit::onChangeBackground); }
    // True when the sheet was closed with its Done button.
    Q_INVOKABLE void trackAddBackgroundSave(bool doneButton);

    // ---- lists
    Q_INVOKABLE void activateListBottomSheet();
    Q_INVOKABLE void deactivateListBottomSheetIfNeeded();
    void onListTypeTap(ListType listType);
    Q_INVOKABLE void listTypeTap(const QString& v) { byName(v, &NoteScreenCubit::onListTypeTap); }
    Q_INVOKABLE bool deactivateBottomSheetsIfNeeded();

    // ---- stickers
    Q_INVOKABLE void activateStickerBottomSheet();
    Q_INVOKABLE void deactivateStickerBottomSheetIfNeeded();
    void onStickerBottomSheetTap(StickerType type);
    Q_INVOKABLE void stickerTap(const QString& v) { byName(v, &NoteScreenCubit::onStickerBottomSheetTap); }
    void onChangeActiveSticker(const StickerRef& sticker);
    Q_INVOKABLE void selectSticker(double stickerId);
    Q_INVOKABLE void unselectActiveSticker();
    // A point of the content column (the view maps the pointer into it).
    Q_INVOKABLE void changePosition(const QPointF& localPosition);
    Q_INVOKABLE void changeRotation(double angle);
    void onRemoveActiveStickerTap(const StickerRef& sticker);
    Q_INVOKABLE void removeSticker(double stickerId);
    Q_INVOKABLE double getDeviationForStickerInReadMode(double stickerId) const;
    double deviationFor(const StickerData& sticker) const;
    QCoro::Task<void> updateStickersFromPreviousVersion();

    // ---- photos
    Q_INVOKABLE void trackAddPhotoClick();

    // ---- templates
    Q_INVOKABLE void onShowTemplateScreen();
    QCoro::Task<void> handleTemplateScreenResult(std::optional<Template> result, bool isTemplateTutorialRequired);
    void addTemplateToNote(Template value, bool skipRequestKeyboard = false);
    QCoro::Task<bool> showTemplateTutorialIfNeeded();
    Q_INVOKABLE void onTemplateTutorialCloseTap();
    Q_INVOKABLE void postponeTemplateSuggestionIfNeeded();
    Q_INVOKABLE void onTemplateSuggestionCloseTap();
    void onTemplateSuggestionAnswerTap(Template value);
    Q_INVOKABLE bool hideTemplateOverlayIfNeeded();
    // What fires the suggestion also closes the routes above the screen; the view sets it.
    Action popRoutesAboveNote;
    // Whether a question (a dialog) shows over the screen; the view sets it. The suggestion
    // never replaces one: it waits for another quiet while instead.
    std::function<bool()> isQuestionOpen;

    // ---- queries
    RichTextController* richText() const { return m_richText; }
    IntObservable* selectedMood() const { return m_mood; }
    DateTimeObservable* noteDate() const { return m_date; }
    ImagePathsObservable* imagePaths() const { return m_imagePaths; }
    const QString& title() const { return m_title; }
    void setTitle(const QString& title);
    const NoteScreenView& view() const;
    bool isSaved() const { return state().savedNoteId != -1; }
    // The bar colour of a look in the light or dark palette.
    Q_INVOKABLE QColor barColor(int barType, bool dark) const;

    // The entry as it would be stored now.
    Note buildNote() const;

Q_SIGNALS:
    void titleChanged();
    // The view value changed.
    void viewChanged();
    // Focus and caret requests the view carries out.
    void titleFocusRequested(int caretPosition);
    void bodyFocusRequested();
    void bodyCaretRequested(int position);
    void focusCleared();
    void keyboardHideRequested();

private:
    template <typename T> void byName(const QString& name, void (NoteScreenCubit::*apply)(T))
    {
        if (const auto value = valueByName<T>(name))
            (this->*apply)(*value);
    }
    void emitChanges(const NoteScreenStateChanges& changes);
    // Builds the view value again; tells the page when it differs.
    void refreshView();
    NoteScreenView makeView() const;
    // No text by the entry's own measure (embeds skipped, trailing blanks removed); an entry
    // with a list kind never counts as empty by its text.
    bool isTextEmpty() const;
    bool hasActiveSticker() const { return state().activeSticker != nullptr; }
    int textPixelSize() const { return NoteTextStyler::textPixelSize(state().noteTextStyle); }
    void after(int ms, std::function<void()> step);
    // `after`, skipped when the body was edited in the meantime.
    void afterUntouched(int ms, std::function<void()> step);
    void setHasData(bool value);
    void onContentChanged();
    void onUserChange();
    void onPhotosOrMoodChanged();
    bool isEmptyWith(bool photosEmpty) const;
    void updateHasData();
    void moveCaretToEnd();
    void setCaret(int position);
    void measureTitleHeight();
    void onSuggestionDue();
    void replaceActiveSticker(StickerRef updated);
    StickerLayer stickerLayer() const;
    bool noteStoredPhotosEmpty() const;

    QCoro::Task<bool> leave(Action navigateToMainWithResult, Action navigateToMainIfAbsent);
    // Every save goes here: a new entry is stored once it holds something, a stored one is
    // rewritten, or deleted when it holds nothing and `deleteWhenEmpty`. Returns the entry as
    // stored (as built when nothing was written); a failure changes nothing.
    QCoro::Task<Note> save(bool deleteWhenEmpty = true);
    // Stores `note` as a new entry, which the screen then shows as the stored one.
    QCoro::Task<Note> storeNew(Note note);
    QCoro::Task<void> fireSuggestion();
    // The entry still empty, neither being left nor stored, and no question open (which
    // postpones the suggestion once more).
    bool suggestionMayShow();

    std::shared_ptr<StreakService> m_streakService;
    QPointer<NotesModel> m_notesModel;
    ModelScope* m_models = nullptr;

    RichTextController* m_richText;
    NoteTextStyler m_textStyler;
    NotePageDecor m_pageDecor;
    IntObservable* m_mood;
    DateTimeObservable* m_date;
    ImagePathsObservable* m_imagePaths;
    TemplateTutorial* m_tutorial;
    QString m_title;
    bool m_hasData = false;
    bool m_bodyFocused = false;
    bool m_titleFocused = false;
    bool m_listenersAttached = false;
    bool m_disposed = false;
    quint64 m_bodyEdits = 0;
    bool m_discarded = false;
    std::exception_ptr m_openFailure;
    // User changes so far, and how many of them the last save that succeeded held.
    quint64 m_userChanges = 0;
    quint64 m_savedChanges = 0;
    // The stored entry was deleted while the screen stayed open.
    bool m_noteDeleted = false;
    NoteScreenBarType m_appBarType = NoteScreenBarType::first;
    NoteScreenBarType m_bottomBarType = NoteScreenBarType::first;
    double m_scrollOffset = 0;
    double m_maxScrollExtent = 0;
    NoteScreenAnalytics m_analytics;
    std::optional<QRectF> m_templateIconRect;
    mutable NoteScreenView m_view;
    mutable bool m_viewMade = false;
    // The view's date text, and the date, locale and clock it was made for.
    mutable QString m_dateText;
    mutable QString m_dateTextKey;
};

} // namespace diary
