#pragma once

#include "platform/ReadOnlyGrid.h"
#include "registry/FormImpostazioni.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

// The categories window as the tests drive it, and the rows they seed and read back.
namespace brevandia::test {

// One stored row as the test sees it: NULL shows as "<null>".
using Row = QStringList;

inline QList<Row> storedCategories(test::TestFolder& folder)
{
    QSqlQuery query(folder.db());
    query.exec("SELECT ID, CodiceCategoria, DescrizioneCategoria, SpeseAnnue, Note "
               "FROM TabellaCategoriaSpesa ORDER BY ID");
    QList<Row> rows;
    while (query.next()) {
        Row row;
        for (int column = 0; column < 5; ++column)
            row << (query.isNull(column) ? QStringLiteral("<null>")
                                         : query.value(column).toString());
        rows << row;
    }
    return rows;
}

inline QList<Row> gridRows(ReadOnlyGrid* grid)
{
    QList<Row> rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        Row cells;
        for (int column = 0; column < grid->columnCount(); ++column)
            cells << grid->cell(row, column);
        rows << cells;
    }
    return rows;
}

inline void seed(test::TestFolder& folder, const QString& code, const QString& description,
                 int cents, const QVariant& note)
{
    QSqlQuery query(folder.db());
    query.prepare("INSERT INTO TabellaCategoriaSpesa (CodiceCategoria, DescrizioneCategoria, "
                  "SpeseAnnue, Note) VALUES (?, ?, ?, ?)");
    query.addBindValue(code);
    query.addBindValue(description);
    query.addBindValue(cents);
    query.addBindValue(note);
    QVERIFY(query.exec());
}

// The window, loaded, with handy access to its controls.
struct Window
{
    explicit Window(test::TestFolder& folder) : form(new FormImpostazioni(folder.context))
    {
        form->show();
        form->load();
    }
    QLineEdit* line(const char* name) { return form->findChild<QLineEdit*>(name); }
    QComboBox* code() { return form->findChild<QComboBox*>("Text_CodiceCategoria"); }
    QPlainTextEdit* description()
    {
        return form->findChild<QPlainTextEdit*>("Text_DescrizioneCat");
    }
    ReadOnlyGrid* grid() { return form->findChild<ReadOnlyGrid*>("MSFlexGrid1"); }
    void type(const QString& code, const QString& text, const QString& amount, const QString& note)
    {
        this->code()->setEditText(code);
        description()->setPlainText(text);
        line("Text_SpeseAnnue")->setText(amount);
        line("Text_Note")->setText(note);
    }
    void save() { QTest::mouseClick(form->findChild<QToolButton*>("Com_ModImp"), Qt::LeftButton); }
    // Types into the code box as a person does: the window active, a click in the box (so its
    // completer works), what it holds selected and typed over.
    bool typeCode(const QString& typed)
    {
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form))
            return false;
        QLineEdit* box = code()->lineEdit();
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, typed);
        return box->hasFocus();
    }
    void clickRow(int row)
    {
        ReadOnlyGrid* list = grid();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row, 2)).center());
    }

    FormImpostazioni* form;
};

} // namespace brevandia::test
