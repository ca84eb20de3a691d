#pragma once

#include "config/AppContext.h"
#include "config/ConnectionSettings.h"
#include "data/tables/CategoryTable.h"
#include "data/engine/RegisterConnection.h"

#include <QWidget>
#include <memory>
#include <optional>

namespace Ui {
class FormImpostazioni;
}

namespace brevandia {

// The cost categories with their annual expense: a grid of them, and fields to add one or
// to modify the one clicked; "Nuova categoria" empties the fields for the next add. The code
// is picked from the rows of the statement or typed. Categories are never deleted here.
class FormImpostazioni final : public QWidget
{
    Q_OBJECT

public:
    explicit FormImpostazioni(AppContext& context, QWidget* parent = nullptr);
    ~FormImpostazioni() override;

    // Opens the window's connection and fills the grid; a failure is shown and the window
    // stays open.
    void load();

private:
    void LoadCategoryGrid();
    void MSFlexGrid1_Click(int row);
    void Com_ModImp_Click();
    // The save of a category typed anew, or of the one shown (Text_ID). Throw Failure.
    void saveNew(const CategoryTexts& texts);
    void saveModified(const CategoryTexts& texts);
    void Com_NuovaCategoria_Click();
    void Text_CodiceCategoria_Click(int index);
    // The code as typed: a list entry the completer filled in ("CodiceD - D) SPESE ...") gives
    // the part before " - ", any other text itself without blanks around it.
    QString typedCode() const;
    // Tells the user which categories look alike, asking to rename one of each group.
    void warnOfLookAlikes(const QList<QList<Category>>& groups);
    // When the code of the category as loaded changes and items are filed under it: asks
    // whether they follow the category to the new code.
    FiledItems askRefiling(const QString& newCode);
    // True when the code feeds a row of the statement, or the user accepts that it feeds none.
    bool acceptCode(const QString& code);
    void showOutcome(const QString& text);
    void Cmd_Exit_Click();

    AppContext& context_;
    std::unique_ptr<Ui::FormImpostazioni> ui_;
    ConnectionSettings settings_;
    std::unique_ptr<RegisterConnection> connection_;
    // The category as last loaded: a modify is refused when another computer changed it since.
    std::optional<Category> categoryAsLoaded_;
};

} // namespace brevandia
