// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Whether a control shows its caption whole in its own font: a text too wide
// for its control, or wrapped onto more lines than the control has room for,
// a check box whose text runs past its edge, a group box title wider than the box.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QWidget>

#include <algorithm>
#include <string>

namespace testsupport {

inline std::string CaptionRoom(int need, int room)
{
    return "needs " + std::to_string(need) + " px, has " + std::to_string(room);
}

// What the control's caption needs beyond its room; empty when it shows whole
// (or the control has no caption).
inline std::string CaptionMisfit(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (!label->pixmap().isNull() || label->text().isEmpty())
            return {};
        const QFontMetrics fm(label->font());
        const QRect room = label->contentsRect();
        if (!label->wordWrap()) {
            const int need = fm.horizontalAdvance(label->text());
            return need > room.width() ? CaptionRoom(need, room.width()) + " across" : std::string();
        }
        int word = 0;
        for (const QString& part : label->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
            word = std::max(word, fm.horizontalAdvance(part));
        if (word > room.width())
            return "a word " + CaptionRoom(word, room.width()) + " across";
        const int need = label->heightForWidth(label->width());
        return need > label->height() ? CaptionRoom(need, label->height()) + " down (wrapped)" : std::string();
    }
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        if (box->title().isEmpty())
            return {};
        const QFontMetrics fm(box->font());
        const int need = fm.horizontalAdvance(box->title()) + 2 * fm.averageCharWidth();
        return need > box->width() ? CaptionRoom(need, box->width()) + " across" : std::string();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->text().isEmpty())
            return {};
        const QFontMetrics fm(button->font());
        const int text = fm.size(Qt::TextShowMnemonic, button->text()).width();
        int need = text + 4; // a push button's edges
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            // The box or circle and its gap, as the style lays them out.
            QStyleOptionButton opt;
            opt.initFrom(button);
            const QStyle::SubElement contents =
                qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
            need = button->style()->subElementRect(contents, &opt, button).left() + text;
        }
        return need > button->width() ? CaptionRoom(need, button->width()) + " across" : std::string();
    }
    return {};
}

// The sections of a list's header that do not show their heading whole, or that lie past what
// the list can show (past its right edge where it cannot scroll sideways, or past the end of
// its sideways scroll); empty when every one shows whole in sight or scrolled into it.
inline std::string HeaderMisfit(QHeaderView* header)
{
    std::string misfit;
    int room = header->viewport()->width();
    if (auto* view = qobject_cast<QAbstractScrollArea*>(header->parentWidget());
        view && view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        room += view->horizontalScrollBar()->maximum();
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i) || header->sectionSize(i) == 0)
            continue;
        QStyleOptionHeader opt;
        opt.initFrom(header);
        opt.section = i;
        opt.text = header->model()->headerData(i, header->orientation()).toString();
        opt.fontMetrics = header->fontMetrics();
        const int need = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
        std::string name = opt.text.toStdString();
        name.insert(name.begin(), '"');
        name += "\" ";
        if (need > header->sectionSize(i))
            misfit += name + CaptionRoom(need, header->sectionSize(i)) + " across; ";
        if (header->sectionPosition(i) + header->sectionSize(i) > room)
            misfit += name + "ends at " + std::to_string(header->sectionPosition(i) + header->sectionSize(i)) +
                      " past the list's reach of " + std::to_string(room) + "; ";
    }
    return misfit;
}

} // namespace testsupport
