#pragma once
#include "mood_widget.h"

#include <QAbstractButton>
#include <QWidget>

class QLabel;

namespace glancer {

// Where the widget's links go: the desktop's handler of the app's scheme.
void openLink(const QUrl& url);

// A picture that opens a link when clicked.
class LinkPicture : public QAbstractButton {
    Q_OBJECT
public:
    LinkPicture(const QUrl& destination, const std::optional<QImage>& picture, QSize size, QWidget* parent = nullptr);
    QUrl destination() const { return m_destination; }
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QUrl m_destination;
    QImage m_picture;
    QSize m_size;
};

// Clicks on a widget's own surface (not on a link): opens `link`, or the app without a link.
// A press that turns into a drag moves the window instead.
class WidgetSurface : public QWidget {
    Q_OBJECT
public:
    explicit WidgetSurface(std::optional<QUrl> link, QWidget* parent = nullptr);
    bool isDark() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<QUrl> m_link;
    QPoint m_pressedAt;
    bool m_pressed = false;
};

// The medium home-screen view: the question with the add-note button, then the five moods.
class DiaryHomeScreenMoodSystemMediumWidget : public WidgetSurface {
    Q_OBJECT
public:
    explicit DiaryHomeScreenMoodSystemMediumWidget(std::vector<Mood> moods, QWidget* parent = nullptr);
    QLabel* question() const { return m_question; }
    LinkPicture* addNoteButton() const { return m_addNote; }
    const std::vector<LinkPicture*>& moodButtons() const { return m_moodButtons; }

    static constexpr QSize kSize{338, 158};

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();
    std::vector<Mood> m_moods;
    QLabel* m_question;
    LinkPicture* m_addNote;
    std::vector<LinkPicture*> m_moodButtons;
};

// The round lock-screen view; any click opens the add-note link.
class LockScreenAccessoryCircularWidget : public WidgetSurface {
    Q_OBJECT
public:
    explicit LockScreenAccessoryCircularWidget(QWidget* parent = nullptr);
    static constexpr QSize kSize{76, 76};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

// Chooses the view by family.
class DiaryMoodWidgetEntryView : public QWidget {
    Q_OBJECT
public:
    DiaryMoodWidgetEntryView(DiaryMoodWidgetEntry entry, WidgetFamily family, QWidget* parent = nullptr);
    const DiaryMoodWidgetEntry& entry() const { return m_entry; }
    WidgetFamily family() const { return m_family; }
    QWidget* content() const { return m_content; }

private:
    DiaryMoodWidgetEntry m_entry;
    WidgetFamily m_family;
    QWidget* m_content = nullptr;
};

// The frameless desktop window that holds one widget.
class GlancerWindow : public QWidget {
    Q_OBJECT
public:
    explicit GlancerWindow(WidgetFamily family, QWidget* parent = nullptr);
    DiaryMoodWidgetEntryView* entryView() const { return m_view; }

private:
    DiaryMoodWidgetEntryView* m_view = nullptr;
};

} // namespace glancer
