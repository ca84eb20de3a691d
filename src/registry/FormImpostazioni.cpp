/*
 * Edits the expense categories: a grid lists them, a click copies one into the boxes, and the save
 * button adds or modifies according to whether the ID box is empty. A save first checks that the
 * code feeds a row of the statement, then, when a loaded category changes its code, asks whether
 * the items filed under the old one should move too. categoryAsLoaded_ holds the category as last
 * read and is what a change is compared with, so it is read again after each save. The grid is
 * then rebuilt from the register. load() must run first, as it opens the connection.
 */
#include "registry/FormImpostazioni.h"

#include "config/OpenRegisterConnection.h"
#include "data/tables/CategoryTable.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/Resources.h"

#include "platform/WindowLook.h"
#include "statement/StatementRows.h"
#include "ui_FormImpostazioni.h"
#include <QAbstractItemView>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace brevandia {

namespace {

// ID, code, description, annual expense, note.
const QList<int> kColumnWidthsTwips{400, 1000, 5200, 900, 3500};

// Opens the box's list as wide as its longest entry (a row title of the statement is long),
// within the screen's work area.
void fitListToEntries(QComboBox& box)
{
    QAbstractItemView& list = *box.view();
    // The list may draw in the box's font or its own: the wider of the two.
    const QFontMetrics boxMetrics(box.font());
    const QFontMetrics metrics(list.font());
    int widest = 0;
    for (int i = 0; i < box.count(); ++i)
        widest = std::max({widest, boxMetrics.horizontalAdvance(box.itemText(i)),
                           metrics.horizontalAdvance(box.itemText(i))});
    // The entry's padding, the list's frame and a scroll bar.
    const int margins = 4 * metrics.averageCharWidth() + 2 * list.frameWidth() +
                        list.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    // Without a screen to ask, the limit equals the width wanted, so nothing is cut.
    const int room = screen ? screen->availableGeometry().width() : widest + margins;
    // Entries needing 900 pixels with 60 of margins get 960 on a 1366-pixel screen, but 800 where
    // just 800 are available.
    list.setMinimumWidth(std::min(widest + margins, room));
}

} // namespace

FormImpostazioni::FormImpostazioni(AppContext& context, QWidget* parent)
    : QWidget(parent, kFixedWindowFlags), context_(context),
      ui_((initGuiResources(), std::make_unique<Ui::FormImpostazioni>()))
{
    ui_->setupUi(this);
    // The codes the statement places, each with the row it feeds; a pick leaves the code alone.
    for (const StatementRow& row : statementRows())
        ui_->Text_CodiceCategoria->addItem(row.code + QStringLiteral(" - ") + row.description,
                                           row.code);
    // Filling an empty box selects its first entry; this undoes it, so the window does not open
    // with a code nobody chose.
    ui_->Text_CodiceCategoria->setCurrentIndex(-1);
    ui_->Text_CodiceCategoria->lineEdit()->setAlignment(Qt::AlignCenter);
    useBoxFont({ui_->Text_CodiceCategoria, ui_->Text_ID, ui_->Text_DescrizioneCat,
                ui_->Text_SpeseAnnue, ui_->Text_Note});
    // Measured once the entries are in and the box font is set, since the width depends on both.
    fitListToEntries(*ui_->Text_CodiceCategoria);
    // The record number stands out as locked: bold, in the highlight colour.
    QFont idFont = ui_->Text_ID->font();
    idFont.setBold(true);
    ui_->Text_ID->setFont(idFont);
    QPalette idPalette = ui_->Text_ID->palette();
    idPalette.setColor(QPalette::Text, idPalette.color(QPalette::Highlight));
    ui_->Text_ID->setPalette(idPalette);
    centreOnScreen(*this);
    connect(ui_->MSFlexGrid1, &ReadOnlyGrid::rowClicked, this,
            &FormImpostazioni::MSFlexGrid1_Click);
    connect(ui_->Com_ModImp, &QToolButton::clicked, this, &FormImpostazioni::Com_ModImp_Click);
    connect(ui_->Com_NuovaCategoria, &QToolButton::clicked, this,
            &FormImpostazioni::Com_NuovaCategoria_Click);
    // This signal comes from a pick by the user, not from setCurrentIndex or setEditText, so
    // filling the box in code does not run the slot.
    connect(ui_->Text_CodiceCategoria, &QComboBox::activated, this,
            &FormImpostazioni::Text_CodiceCategoria_Click);
    connect(ui_->Cmd_Exit, &QToolButton::clicked, this, &FormImpostazioni::Cmd_Exit_Click);
}

FormImpostazioni::~FormImpostazioni()
{
    // Deleting the window takes the focus from the code box, which then picks the list entry
    // it holds: nothing of this window is left to take the pick.
    disconnect(ui_->Text_CodiceCategoria, nullptr, this, nullptr);
}

// Opens the connection, fills the grid and looks for descriptions that are easily confused. After
// a failure the window stays open without that warning.
void FormImpostazioni::load()
{
    QList<QList<Category>> lookAlikes;
    try {
        BusyCursor busy; // also while a register held by another program is waited for
        connection_ = OpenRegisterConnection(context_.programFolder, settings_);
        LoadCategoryGrid();
        lookAlikes = lookAlikeCategories(connection_->database());
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
        return;
    }
    // Kept outside the try block so that the busy pointer is gone before the dialog waits for an
    // answer.
    warnOfLookAlikes(lookAlikes);
}

// Rebuilds the whole grid from the register, on opening and after each save. Column 0 must hold
// the ID, because MSFlexGrid1_Click reads it from there.
void FormImpostazioni::LoadCategoryGrid()
{
    ReadOnlyGrid& grid = *ui_->MSFlexGrid1;
    grid.clearRows();
    grid.setColumnWidthsTwips(kColumnWidthsTwips);
    const QColor fixedColumn = grid.palette().color(QPalette::Button);
    for (const Category& category : loadCategories(connection_->database())) {
        grid.addRow(QStringList{QString::number(category.ID), category.CodiceCategoria,
                                category.DescrizioneCategoria, category.SpeseAnnue.text(),
                                category.Note});
        // The row just added is the last one.
        const int row = grid.rowCount() - 1;
        grid.item(row, 0)->setBackground(fixedColumn);
        grid.item(row, 3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Each group becomes one line, its categories separated by commas; with no groups no dialog
// appears.
void FormImpostazioni::warnOfLookAlikes(const QList<QList<Category>>& groups)
{
    if (groups.isEmpty())
        return;
    QStringList lines;
    for (const QList<Category>& group : groups) {
        QStringList named;
        for (const Category& category : group)
            named << categoryLabel(category);
        lines << QStringLiteral("- ") + named.join(QStringLiteral(", "));
    }
    context_.dialogs.warning(
        QStringLiteral("Queste categorie hanno descrizioni che si distinguono solo per maiuscole "
                       "o spazi, e nella scelta di una voce di spesa si confondono:\n%1\n"
                       "Rinominare una categoria di ogni gruppo: fare clic sulla sua riga, "
                       "cambiare la descrizione e salvare.")
            .arg(lines.join(QChar('\n'))));
}

void FormImpostazioni::MSFlexGrid1_Click(int row)
{
    if (row < 0 || row >= ui_->MSFlexGrid1->rowCount() || !connection_)
        return;
    ui_->Text_Note->clear();
    try {
        BusyCursor busy;
        // The grid lends just the ID: the boxes are filled from the register as it is now, which
        // may be newer than the row shown.
        const std::optional<Category> category =
            findCategory(connection_->database(), ui_->MSFlexGrid1->cell(row, 0).toLongLong());
        // Set even when the category is no longer found, so that an earlier one does not remain as
        // the basis for a later save.
        categoryAsLoaded_ = category;
        if (!category)
            return;
        ui_->Text_ID->setText(QString::number(category->ID));
        ui_->Text_CodiceCategoria->setEditText(category->CodiceCategoria);
        ui_->Text_DescrizioneCat->setPlainText(category->DescrizioneCategoria);
        ui_->Text_SpeseAnnue->setText(category->SpeseAnnue.text());
        ui_->Text_Note->setText(category->Note);
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

// A pick puts the whole entry, code and description, into the edit box; this replaces it with the
// code alone, kept as the entry's data.
void FormImpostazioni::Text_CodiceCategoria_Click(int index)
{
    ui_->Text_CodiceCategoria->setEditText(ui_->Text_CodiceCategoria->itemData(index).toString());
}

// Returns the code to save, whether the box holds a bare code or a whole list entry completed
// while typing. An entry made of "CodiceA7", " - " and a description gives "CodiceA7"; a text that
// matches no entry is taken whole, without outer spaces.
QString FormImpostazioni::typedCode() const
{
    const QString text = ui_->Text_CodiceCategoria->currentText();
    // The completer keeps the capitals typed, so an entry is matched without regard to case.
    if (ui_->Text_CodiceCategoria->findText(text, Qt::MatchFixedString) >= 0)
        return text.left(text.indexOf(QStringLiteral(" - "))).trimmed();
    return text.trimmed();
}

// Decides whether items filed under the old code move to the new one. categoryAsLoaded_ must be
// set, which saveModified makes sure of before calling. Nothing is written here: the answer is
// handed to modifyCategory.
FiledItems FormImpostazioni::askRefiling(const QString& newCode)
{
    const Category& loaded = *categoryAsLoaded_;
    // An exact comparison: a code that differs just in its capitals counts as changed.
    if (loaded.CodiceCategoria == newCode)
        return FiledItems::Keep;
    // Searched by the old code and description, the ones the items were filed with, and not by
    // what the boxes hold now.
    const QList<PeriodItems> periods = itemsFiledUnder(
        connection_->database(), loaded.CodiceCategoria, loaded.DescrizioneCategoria);
    if (periods.isEmpty())
        return FiledItems::Keep;
    // The total goes into the sentence and the detail into the list: periods with 2 and 3 items
    // give 5 items, followed by each period's name with (2) and (3).
    int count = 0;
    QStringList perPeriod;
    for (const PeriodItems& period : periods) {
        count += period.count;
        perPeriod << QStringLiteral("%1 (%2)").arg(period.period).arg(period.count);
    }
    const QString items = count == 1 ? QStringLiteral("1 voce di spesa")
                                     : QStringLiteral("%1 voci di spesa").arg(count);
    // All six texts go in through a single arg call, so a percent sign and digit inside a
    // description are not taken for a placeholder.
    const QString question =
        QStringLiteral("Il codice della categoria \"%1\" passa da \"%2\" a \"%3\".\n"
                       "%4 di questa categoria %5 ancora il codice \"%2\": %6.\n"
                       "Spostarle sotto il nuovo codice, così che il rendiconto le conti nella "
                       "sua riga?\n"
                       "OK: sposta le voci insieme alla categoria. Annulla: salva solo la "
                       "categoria, le voci restano con il codice \"%2\".")
            .arg(loaded.DescrizioneCategoria, loaded.CodiceCategoria, newCode, items,
                 count == 1 ? QStringLiteral("ha") : QStringLiteral("hanno"),
                 perPeriod.join(QStringLiteral(", ")));
    // Cancel does not stop the save here: the category is still modified and its items keep the
    // old code.
    return context_.dialogs.message(question, QStringLiteral("ATTENZIONE"), Dialogs::Icon::Question,
                                    Dialogs::Buttons::OkCancel) == Dialogs::Answer::Ok
               ? FiledItems::Refile
               : FiledItems::Keep;
}

// A code that feeds a statement row passes without a question. Any other may still be saved, but
// just after an explicit Ok, since Cancel is the default.
bool FormImpostazioni::acceptCode(const QString& code)
{
    if (statementRowOf(code))
        return true;
    const QString question =
        QStringLiteral("Il codice \"%1\" non corrisponde a nessuna riga del rendiconto: le spese "
                       "di questa categoria saranno contate nel totale, ma in nessuna riga della "
                       "pagina 2.")
            .arg(code) +
        QChar('\r') +
        QStringLiteral("I codici delle righe sono nell'elenco \"Codice/Categoria\" (per esempio "
                       "CodiceA7).") +
        QChar('\r') + QStringLiteral(" Premi OK per salvare comunque - Annulla per correggere");
    return context_.dialogs.message(question, QStringLiteral("ATTENZIONE"), Dialogs::Icon::Warning,
                                    Dialogs::Buttons::OkCancelDefaultCancel) == Dialogs::Answer::Ok;
}

// The question about the code comes before anything is written, and Cancel there leaves the boxes
// as they are for correction.
void FormImpostazioni::Com_ModImp_Click()
{
    if (!connection_) {
        context_.dialogs.failure(kNotConnected);
        return;
    }
    const CategoryTexts texts{typedCode(), ui_->Text_DescrizioneCat->toPlainText(),
                              ui_->Text_SpeseAnnue->text(), ui_->Text_Note->text()};
    // An empty code is refused by the save itself, naming the field.
    if (!texts.CodiceCategoria.isEmpty() && !acceptCode(texts.CodiceCategoria))
        return;
    // Shows the code that is about to be saved, in place of a whole list entry that may have been
    // left in the box.
    ui_->Text_CodiceCategoria->setEditText(texts.CodiceCategoria);
    try {
        // The ID box decides: Com_NuovaCategoria_Click empties it for a new category, a click on
        // the grid fills it.
        if (ui_->Text_ID->text().isEmpty())
            saveNew(texts);
        else
            saveModified(texts);
    } catch (const RefusedInput& refused) {
        // Clears the message of an earlier save, which would otherwise read as if this one had
        // succeeded.
        showOutcome(QString());
        context_.dialogs.warning(refused.description());
    } catch (const Failure& failure) {
        showOutcome(QString());
        context_.dialogs.failure(failure.description());
    }
}

void FormImpostazioni::saveNew(const CategoryTexts& texts)
{
    BusyCursor busy;
    // If this throws, the ID box is still empty, so the next attempt is again an addition.
    const qint64 id = addCategory(connection_->database(), texts);
    // Gives the next save, now a modification, the stored row to compare with.
    categoryAsLoaded_ = findCategory(connection_->database(), id);
    // Shown only once the row is stored: from now on a save modifies it.
    ui_->Text_ID->setText(QString::number(id));
    showOutcome(QStringLiteral("Categoria aggiunta (ID %1): %2.")
                    .arg(id)
                    .arg(texts.DescrizioneCategoria.trimmed()));
    LoadCategoryGrid();
}

void FormImpostazioni::saveModified(const CategoryTexts& texts)
{
    const qint64 id = ui_->Text_ID->text().toLongLong();
    // True when the category read last is the one whose ID is in the box. Otherwise there is no
    // old code to compare, so no question about items is asked and no earlier state is passed on.
    const bool shown = categoryAsLoaded_ && categoryAsLoaded_->ID == id;
    // Refused input is told before any question about the items.
    checkCategory(connection_->database(), id, texts);
    const FiledItems items = shown ? askRefiling(texts.CodiceCategoria) : FiledItems::Keep;
    // Starts after the question, so that the busy pointer does not cover the dialog.
    BusyCursor busy;
    const int refiled = modifyCategory(connection_->database(), id, texts,
                                       shown ? categoryAsLoaded_ : std::nullopt, items);
    // This window's own change is the category as loaded from now on.
    categoryAsLoaded_ = findCategory(connection_->database(), id);
    QString outcome = QStringLiteral("Categoria modificata (ID %1): %2.")
                          .arg(ui_->Text_ID->text(), texts.DescrizioneCategoria.trimmed());
    // The number comes from the write itself, not from the count shown in the question.
    if (items == FiledItems::Refile)
        outcome += QStringLiteral(" Voci di spesa spostate sotto il codice %1: %2.")
                       .arg(texts.CodiceCategoria)
                       .arg(refiled);
    showOutcome(outcome);
    LoadCategoryGrid();
}

// Emptying the ID box is what turns the next save into an addition. categoryAsLoaded_ can stay as
// it is: saveNew does not read it and replaces it once the row is stored.
void FormImpostazioni::Com_NuovaCategoria_Click()
{
    ui_->Text_ID->clear();
    ui_->Text_CodiceCategoria->setCurrentIndex(-1);
    ui_->Text_CodiceCategoria->setEditText(QString());
    ui_->Text_DescrizioneCat->clear();
    ui_->Text_SpeseAnnue->clear();
    ui_->Text_Note->clear();
    ui_->MSFlexGrid1->clearSelection();
    showOutcome(QStringLiteral("Nuova categoria: scrivi codice, descrizione e spese annue, poi "
                               "salva."));
    ui_->Text_CodiceCategoria->setFocus();
}

// One label holds the last outcome, so each text replaces the one before and an empty text clears
// it.
void FormImpostazioni::showOutcome(const QString& text)
{
    ui_->Label_Esito->setText(text);
}

void FormImpostazioni::Cmd_Exit_Click()
{
    close();
}

} // namespace brevandia
