#include "shell/FormGuida.h"

#include "platform/CentreOnScreen.h"
#include "ui_FormGuida.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextDocument>
#include <QUrl>

// The built-in copy's resources live in a static library: registered once, outside any namespace
// as Qt requires.
static void initGuideResources()
{
    Q_INIT_RESOURCE(guide);
}

namespace brevandia {

QString FormGuida::guidePath()
{
    // Installed beside the package's other documents; the program sits in …/bin.
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral("../share/doc/brevandia/guida.md"));
    if (QFileInfo::exists(installed))
        return QDir::cleanPath(installed);
    initGuideResources();
    return QStringLiteral(":/brevandia/guida/guida.md");
}

FormGuida::FormGuida(QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::FormGuida>())
{
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    const QString path = guidePath();
    const QUrl source = path.startsWith(QChar(':'))
                            ? QUrl(QStringLiteral("qrc") + path)
                            : QUrl::fromLocalFile(path);
    ui_->Testo_Guida->setSource(source, QTextDocument::MarkdownResource);
    ui_->Label_File->setText(path.startsWith(QChar(':')) ? QString()
                                                          : QDir::toNativeSeparators(path));
    connect(ui_->Cmd_Chiudi, &QPushButton::clicked, this, &QWidget::close);
    centreOnScreen(*this);
}

FormGuida::~FormGuida() = default;

} // namespace brevandia
