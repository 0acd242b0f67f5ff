/*
 * Holds the hover rules as data, in two lists that are built on first use and then shared. The
 * entries store functions that take the form, not pointers to controls, so the lists can exist
 * before a form does and serve several forms in turn. A look is made hot through setBy or setHot,
 * confirmed by isHot, and should satisfy isNormal once the pointer reaches a surface named in
 * resetBy. Those names are the only tie between the lists, so renaming a surface means changing it
 * in resetBy as well.
 */
#pragma once
// The looks table of the hover test: every look the pointer can make hot,
// every surface it can move over, and which surfaces reset which looks.
#include "ui/Form1.h"
#include "ui/controls/Widgets.h"

#include <QColor>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace hoverlooks {

// The same colour can mean hot for one look and normal for another, so none of these names stands
// for a state. This one is the normal back of the address bar and the hot text colour of the
// settings buttons.
inline const QColor kAreaBack(19, 28, 33);
// Hot for the address bar, the window button and the card, but normal for the scroll thumb, the
// cancel label and the lists.
inline const QColor kPanelBack(42, 47, 50);
inline const QColor kGrey(64, 64, 64);
inline const QColor kText(192, 192, 192);
inline const QColor kDim(128, 128, 128);
inline const QColor kHot(255, 255, 255);
// Differs from kPanelBack in the red part alone, 2 against 42, so the comparisons have to be
// exact.
inline const QColor kTint(2, 47, 50);
inline const QColor kLinkBlue(0, 120, 215);

// Where the pointer goes: a control, and whether the settings page must be
// shown (surfaces on the page) or hidden (the downloads list and its panels).
struct Place
{
    // Looked up at each call, so the control always belongs to the form passed in.
    std::function<QWidget *(Form1 &)> control;
    // Either is the default, so an entry that gives only the function works in both views.
    enum { Either, Page, Downloads } view = Either;
};

struct Surface
{
    // The key that resetBy refers to; it must match letter for letter.
    QString name;
    Place place;
};

// A look: how it is made hot (by the pointer, or set directly when another
// behaviour owns the hot look), how hot and normal are told apart, and the
// surfaces that put it back to normal.
struct Look
{
    QString name;
    // In each entry of looks() exactly one of setBy and setHot is filled: this one is empty when
    // the look is set directly, and setHot is null when the pointer does it. Check which one is
    // there before use, since calling an empty std::function throws.
    std::optional<Place> setBy;
    std::function<void(Form1 &)> setHot;
    std::function<bool(Form1 &)> isHot;
    // Not simply the opposite of isHot. Where a look changes several properties, a half-restored
    // control is neither: a window button back to grey but still bold fails both tests.
    std::function<bool(Form1 &)> isNormal;
    // Surfaces missing here are not claimed to reset the look.
    QStringList resetBy;
};

inline bool bold(const QWidget *w) { return w->font().bold(); }

// The surfaces that most looks share; entries add their own names to a copy of this list.
inline const QStringList kAreas = {"header", "content area", "side panel", "downloads list", "support panel"};

// Returns the same list on every call. "retry count" and "address bar" are surfaces that no look
// names in resetBy.
inline const std::vector<Surface> &surfaces()
{
    static const std::vector<Surface> all = {
        {"header", {[](Form1 &f) { return f.Picture1[0]; }}},
        {"content area", {[](Form1 &f) { return f.Picture1[1]; }, Place::Downloads}},
        {"side panel", {[](Form1 &f) { return f.Picture1[2]; }}},
        {"downloads list", {[](Form1 &f) { return f.Picture1[3]; }, Place::Downloads}},
        {"support panel", {[](Form1 &f) { return f.Picture1[4]; }}},
        {"download panel", {[](Form1 &f) { return f.Picture2[1]; }, Place::Downloads}},
        {"settings page", {[](Form1 &f) { return f.Picture5; }, Place::Page}},
        {"card 1", {[](Form1 &f) { return f.Label22[1]; }, Place::Page}},
        {"card 3", {[](Form1 &f) { return f.Label22[3]; }, Place::Page}},
        {"settings label", {[](Form1 &f) { return f.Label13[0]; }, Place::Page}},
        {"retry count", {[](Form1 &f) { return f.Text2; }, Place::Page}},
        {"logo title", {[](Form1 &f) { return f.Label8[0]; }}},
        {"logo word", {[](Form1 &f) { return f.Label8[1]; }}},
        {"clock", {[](Form1 &f) { return f.Label14; }}},
        {"address bar", {[](Form1 &f) { return f.Text1; }}},
    };
    return all;
}

// Builds the entry for one settings button. The index is captured by value because the functions
// live on in the table long after this call has returned.
inline Look settingsButton(int i)
{
    // The settings label is element 0 of the same Label13 array that holds the buttons.
    QStringList resetBy = {"settings page", "settings label"};
    // These three are also reset by the cards. Button 14 therefore ends up with four surfaces and
    // button 16 with two.
    if (i == 14 || i == 15 || i == 17)
        resetBy << "card 1"
                << "card 3";
    // The hot look is the normal one reversed: text and back colour change places. Both colours
    // are compared, so a button with only one of them swapped counts as neither hot nor normal.
    return {QStringLiteral("settings button %1").arg(i),
            Place{[i](Form1 &f) { return f.Label13[i]; }, Place::Page},
            nullptr,
            [i](Form1 &f) { return f.Label13[i]->foreColor() == kAreaBack && f.Label13[i]->backColor() == kText; },
            [i](Form1 &f) { return f.Label13[i]->foreColor() == kText && f.Label13[i]->backColor() == kAreaBack; },
            resetBy};
}

inline const std::vector<Look> &looks()
{
    // Built by a function called on the spot, so the settings buttons can be appended in a loop
    // while the finished list stays const.
    static const std::vector<Look> all = [] {
        const QStringList areas = kAreas;
        // The control pointed at need not be the one that changes: Label8[2] takes the pointer for
        // the large letter while Label8[5] is underlined, and Label22[2] acts on both Combo1 and
        // Picture11. The cover and the queue help are tested with isHidden, which in a QWidget
        // reports the widget's own flag, whereas isVisible, used for the panel frame, also needs
        // its parents to be shown.
        std::vector<Look> v = {
            {"address bar", Place{[](Form1 &f) { return f.Text1; }}, nullptr,
             [](Form1 &f) { return ctl::backColorOf(f.Text1) == kPanelBack; },
             [](Form1 &f) { return ctl::backColorOf(f.Text1) == kAreaBack; },
             areas + QStringList{"download panel", "settings page", "logo title", "logo word"}},
            {"window button", std::nullopt,
             [](Form1 &f) {
                 f.Label12[1]->setBackColor(kPanelBack);
                 // font() hands out a copy or a constant reference, so the bold flag is set on a
                 // local font and given back. Starting from the current font keeps the family and
                 // size.
                 QFont font = f.Label12[1]->font();
                 font.setBold(true);
                 f.Label12[1]->setFont(font);
             },
             [](Form1 &f) { return f.Label12[1]->backColor() == kPanelBack && bold(f.Label12[1]); },
             [](Form1 &f) {
                 // The text colour is tested too, although setHot leaves it alone, so a reset that
                 // brings back the wrong text colour is noticed.
                 return f.Label12[1]->backColor() == kGrey && f.Label12[1]->foreColor() == kText
                        && !bold(f.Label12[1]);
             },
             areas},
            {"close button text", std::nullopt, [](Form1 &f) { f.Label12[0]->setForeColor(kHot); },
             [](Form1 &f) { return f.Label12[0]->foreColor() == kHot; },
             [](Form1 &f) { return f.Label12[0]->foreColor() == kText; }, areas + QStringList{"clock"}},
            {"Close All Downloads", std::nullopt,
             [](Form1 &f) {
                 // Colour and weight are set together because isHot asks for both; with one of
                 // them missing the look would not count as hot.
                 f.Label9[2]->setForeColor(kHot);
                 QFont font = f.Label9[2]->font();
                 font.setBold(true);
                 f.Label9[2]->setFont(font);
             },
             [](Form1 &f) { return f.Label9[2]->foreColor() == kHot && bold(f.Label9[2]); },
             [](Form1 &f) { return f.Label9[2]->foreColor() == kText && !bold(f.Label9[2]); }, areas},
            {"large letter", Place{[](Form1 &f) { return f.Label8[2]; }}, nullptr,
             [](Form1 &f) { return f.Label8[5]->isUnderlined() && f.Label8[5]->foreColor() == kHot; },
             [](Form1 &f) { return !f.Label8[5]->isUnderlined() && f.Label8[5]->foreColor() == kText; },
             areas + QStringList{"logo title", "logo word"}},
            {"scroll thumb", std::nullopt, [](Form1 &f) { f.Label7->setBackColor(kDim); },
             [](Form1 &f) { return f.Label7->backColor() == kDim; },
             [](Form1 &f) { return f.Label7->backColor() == kPanelBack; }, areas + QStringList{"download panel"}},
            {"panel frame", Place{[](Form1 &f) { return f.Picture2[1]; }, Place::Downloads}, nullptr,
             [](Form1 &f) { return f.Shape1->isVisible(); }, [](Form1 &f) { return !f.Shape1->isVisible(); },
             areas},
            {"cancel label",
             std::nullopt,
             [](Form1 &f) { f.Label6[1]->setBackColor(kGrey); },
             [](Form1 &f) { return f.Label6[1]->backColor() == kGrey; },
             [](Form1 &f) { return f.Label6[1]->backColor() == kPanelBack; },
             {"download panel"}},
            {"save-location link", std::nullopt, [](Form1 &f) { f.Label5[1]->setUnderline(true); },
             [](Form1 &f) { return f.Label5[1]->isUnderlined(); },
             [](Form1 &f) { return !f.Label5[1]->isUnderlined(); },
             areas + QStringList{"settings page", "download panel"}},
            {"PayPalMe", std::nullopt, [](Form1 &f) { f.Label10[1]->setUnderline(true); },
             [](Form1 &f) { return f.Label10[1]->isUnderlined(); },
             [](Form1 &f) { return !f.Label10[1]->isUnderlined(); }, areas},
            {"e-mail link", std::nullopt,
             [](Form1 &f) {
                 // Underline and colour form one look here, unlike the save-location link, where
                 // the underline alone decides.
                 f.Label11[4]->setUnderline(true);
                 f.Label11[4]->setForeColor(kLinkBlue);
             },
             [](Form1 &f) { return f.Label11[4]->isUnderlined() && f.Label11[4]->foreColor() == kLinkBlue; },
             [](Form1 &f) { return !f.Label11[4]->isUnderlined() && f.Label11[4]->foreColor() == kText; }, areas},
            {"source lists", std::nullopt,
             [](Form1 &f) {
                 // The two lists count as one look. If only one were tinted or restored, neither
                 // isHot nor isNormal would hold.
                 ctl::setColors(f.ListView1[0], kTint, kText);
                 ctl::setColors(f.ListView1[1], kTint, kText);
             },
             [](Form1 &f) {
                 return ctl::backColorOf(f.ListView1[0]) == kTint && ctl::backColorOf(f.ListView1[1]) == kTint;
             },
             [](Form1 &f) {
                 // Reads the Base colour, which setColors writes, so the tint set above and the
                 // restored colour are seen through the same role.
                 return ctl::backColorOf(f.ListView1[0]) == kPanelBack
                        && ctl::backColorOf(f.ListView1[1]) == kPanelBack;
             },
             areas + QStringList{"settings page"}},
            {"card",
             Place{[](Form1 &f) { return f.Label22[1]; }, Place::Page},
             nullptr,
             [](Form1 &f) { return f.Label22[1]->backColor() == kPanelBack; },
             [](Form1 &f) { return f.Label22[1]->backColor() == kAreaBack; },
             {"settings page", "card 3"}},
            {"queue list",
             std::nullopt,
             [](Form1 &f) { ctl::setColors(f.List4, kTint, kText); },
             [](Form1 &f) { return ctl::backColorOf(f.List4) == kTint; },
             [](Form1 &f) { return ctl::backColorOf(f.List4) == kPanelBack; },
             {"settings page", "card 1", "card 3"}},
            {"country chooser",
             Place{[](Form1 &f) { return f.Label22[2]; }, Place::Page},
             nullptr,
             [](Form1 &f) { return ctl::backColorOf(f.Combo1) == kTint; },
             [](Form1 &f) { return ctl::backColorOf(f.Combo1) == kGrey; },
             {"settings page", "card 1", "card 3"}},
            {"drop-button cover",
             Place{[](Form1 &f) { return f.Label22[2]; }, Place::Page},
             nullptr,
             [](Form1 &f) { return f.Picture11->isHidden(); },
             [](Form1 &f) { return !f.Picture11->isHidden(); },
             {"settings page", "card 1", "card 3"}},
            {"queue help",
             Place{[](Form1 &f) { return f.Label22[5]; }, Place::Page},
             nullptr,
             [](Form1 &f) { return !f.Label26->isHidden() && f.Label26->foreColor() == kText; },
             [](Form1 &f) { return f.Label26->isHidden(); },
             {"settings page", "card 1", "card 3"}},
            {"notice Close label",
             std::nullopt,
             [](Form1 &f) {
                 // Reversed like a settings button, but the normal back is kPanelBack instead of
                 // kAreaBack, so the hot text colour is not the normal back colour.
                 f.Label19->setForeColor(kAreaBack);
                 f.Label19->setBackColor(kText);
             },
             [](Form1 &f) { return f.Label19->foreColor() == kAreaBack && f.Label19->backColor() == kText; },
             [](Form1 &f) { return f.Label19->foreColor() == kText && f.Label19->backColor() == kPanelBack; },
             {"settings page"}},
        };
        // Index 0 is left out because it is the settings label, which serves as a resetting
        // surface. Add a button's index here to have it covered, and in settingsButton if the
        // cards reset it too.
        for (int i : {2, 3, 4, 14, 15, 16, 17})
            v.push_back(settingsButton(i));
        return v;
    }();
    return all;
}

} // namespace hoverlooks
