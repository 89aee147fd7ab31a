#pragma once
#include "service/templates/template.h"

#include <QCoroTask>
#include <QObject>
#include <QRectF>
#include <QVariantList>
#include <optional>
#include <QtQml/qqmlregistration.h>

namespace diary {

class NoteScreenCubit;

// The template picker's logic: its cards, what each tap sends, the chosen template as the
// route's result, and the one closing event however the picker goes.
class TemplateScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // One map per template in catalogue order: "name", "title", "description", "questions",
    // "picture", "lightColor", "darkColor", "previewHeight", "previewWidth", "previewRight",
    // "previewBottom".
    Q_PROPERTY(QVariantList cards READ cards CONSTANT)
public:
    explicit TemplateScreenController(QObject* parent = nullptr);
    ~TemplateScreenController() override;

    static QVariantMap card(Template value);
    QVariantList cards() const;

    // The picker's route result as a template; none when it closed without a choice.
    static std::optional<Template> chosenTemplate(const QVariant& routeResult);

    // The page is on the stack: the tutorial moves on from its first mode.
    Q_INVOKABLE void entered();
    // "card" for the card itself, "button" for its info button.
    Q_INVOKABLE void openPreview(const QString& name, const QString& type);
    Q_INVOKABLE void addTapped(const QString& name);
    Q_INVOKABLE void closeTapped();
    // The page left the stack, whatever made it go.
    Q_INVOKABLE void removed();

private:
    QCoro::Task<void> showPreview(Template value);
    void choose(Template value);

    bool m_closed = false;
    bool m_chosen = false;
};

// The preview dialog, the tutorial and suggestion overlays, the promotion banner: their
// geometry and the events they send. The callbacks themselves belong to the host view.
class TemplateViewLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;

    // Equal side insets that put the card's pointer under the icon's centre.
    // The preview dialog shrinks on devices whose shortest side is under 360.
    Q_INVOKABLE static double previewScale(double shortestSide) { return shortestSide < 360 ? 0.8 : 1.0; }
    Q_INVOKABLE static void previewAddTapped(const QString& name);
    Q_INVOKABLE static void previewCloseTapped(const QString& name);

    Q_INVOKABLE static double cardInset(const QRectF& iconRect) { return iconRect.center().x() - 20; }
    // Distance from the overlay's bottom to the card's bottom edge: 24 above the icon's top.
    Q_INVOKABLE static double cardBottom(const QRectF& iconRect, double overlayHeight)
    {
        return overlayHeight - iconRect.top() + 24;
    }
    Q_INVOKABLE static double tutorialCardWidth(double availableWidth);
    Q_INVOKABLE static double tutorialGap(double cardWidth) { return 12 + (cardWidth - 206) * 0.25; }
    Q_INVOKABLE static double suggestionCardWidth(double availableWidth) { return std::min(availableWidth, 500.0); }
    // The label's horizontal padding in the small action button.
    Q_INVOKABLE static int actionButtonPadding(const QString& label) { return label.size() < 5 ? 20 : 16; }
    // The first question of a template, for the suggestion card.
    Q_INVOKABLE static QVariantMap suggestionCard(const QString& templateName);

    Q_INVOKABLE static void tutorialShown();
    Q_INVOKABLE static void tutorialOpenTapped();
    Q_INVOKABLE static void tutorialCloseTapped();
    Q_INVOKABLE static void suggestionShown();
    // "click" (the card) or "button".
    Q_INVOKABLE static void suggestionAnswered(const QString& type, const QString& templateName);
    Q_INVOKABLE static void suggestionClosed();
    // The note screen's answer to the suggestion: the overlay goes, the questions go in.
    Q_INVOKABLE static void answerSuggestion(diary::NoteScreenCubit* cubit, const QString& templateName);
    // "calender" or "insights".
    Q_INVOKABLE static void bannerShown(const QString& from);
    Q_INVOKABLE static void bannerTapped(const QString& from);
};

// Shows the templates' what's-new dialog; true when the user chose "Try it".
QCoro::Task<bool> showTemplateWhatsNewDialog();

} // namespace diary
