#include "platform/ui/widgetinteraction.h"

#include "platform/ui/messageboxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace ui {

namespace {

// Boxes belong to the window the user works in, so that they stay above it.
QWidget* dialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// A box opened while a run shows the wait cursor is answered with the ordinary pointer: the
// wait cursor over a box reads as "not yet", and the user waits for a run that waits for him.
class PointerForBox {
public:
    PointerForBox() : pushed_(QApplication::overrideCursor() != nullptr) {
        if (pushed_)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~PointerForBox() {
        if (pushed_)
            QApplication::restoreOverrideCursor();
    }
    PointerForBox(const PointerForBox&) = delete;
    PointerForBox& operator=(const PointerForBox&) = delete;

private:
    bool pushed_;
};

QMessageBox::Icon iconForQuestion(QuestionKind kind) {
    switch (kind) {
    case QuestionKind::Confirmation: return QMessageBox::Question;
    case QuestionKind::Warning: return QMessageBox::Warning;
    case QuestionKind::Error: return QMessageBox::Critical;
    case QuestionKind::Information: return QMessageBox::Information;
    }
    return QMessageBox::Question;
}

void nameButton(QMessageBox& box, QMessageBox::StandardButton which, const QString& text) {
    if (QAbstractButton* b = box.button(which))
        b->setText(text);
}

void labelFileDialog(QFileDialog& dialog, bool saving) {
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
    dialog.setLabelText(QFileDialog::Accept,
                        saving ? QStringLiteral("Speichern") : QStringLiteral("Öffnen"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
}

void prepareFileDialog(QFileDialog& dialog, const FileChoice& choice, bool saving) {
    dialog.setWindowTitle(choice.title);
    const QString folder = StartFolderOf(choice.folder, saving);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (!choice.filters.isEmpty()) {
        dialog.setNameFilters(choice.filters);
        const int i = choice.filterIndex;
        if (i >= 0 && i < choice.filters.size())
            dialog.selectNameFilter(choice.filters.at(i));
    }
    if (!choice.proposedName.isEmpty())
        dialog.selectFile(choice.proposedName);
    if (!choice.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(choice.defaultSuffix);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    labelFileDialog(dialog, saving);
}

// Enter on a path typed into a folder dialog takes that folder (absolute, "~/...", or below
// the folder shown), as the user means it, instead of the folder the dialog shows.
class TypedFolderTaker : public QObject {
public:
    explicit TypedFolderTaker(QFileDialog& dialog) : dialog_(dialog) {
        edit_ = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (edit_)
            edit_->installEventFilter(this);
    }
    QString taken;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != edit_ || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        const QString folder = TypedFolder(edit_->text(), dialog_.directory().absolutePath());
        if (folder.isEmpty())
            return false;
        taken = folder;
        static_cast<QDialog&>(dialog_).done(QDialog::Accepted);  // the typed folder, not the shown one
        return true;
    }

private:
    QFileDialog& dialog_;
    QLineEdit* edit_ = nullptr;
};

class WidgetInteraction final : public Interaction {
public:
    void showMessage(int kind, const QString& text, const QString& caption) override {
        beep();
        std::unique_ptr<QMessageBox> box = makeMessageBox(kind, text, caption, dialogParent());
        if (!box)
            return;
        if (const MessageSoundPlayer& play = messageSoundPlayer()) {
            switch (kind) {
            case 0: play(MessageSound::SystemStart, false); break;
            case 1: play(MessageSound::Standard, false); break;
            case 2:
            case 3: play(MessageSound::Error, false); break;
            case 4: play(MessageSound::SystemExit, true); break;
            default: break;
            }
        }
        PointerForBox pointer;
        box->exec();
    }

    bool askYesNo(const QString& text, QuestionKind kind, const QString& caption) override {
        return ask(QuestionButtons::YesNo, kind, text, caption) == Answer::Yes;
    }

    bool askOkCancel(const QString& text, QuestionKind kind, const QString& caption) override {
        return ask(QuestionButtons::OkCancel, kind, text, caption) == Answer::Ok;
    }

    Answer askYesNoCancel(const QString& text, QuestionKind kind, const QString& caption) override {
        return ask(QuestionButtons::YesNoCancel, kind, text, caption);
    }

    bool inputText(const QString& caption, const QString& prompt, QString& value) override {
        QInputDialog dialog(dialogParent());
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.setWindowTitle(caption);
        dialog.setLabelText(prompt);
        dialog.setTextValue(value);
        dialog.setOkButtonText(QStringLiteral("OK"));
        dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
        PointerForBox pointer;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        value = dialog.textValue();
        return true;
    }

    QString chooseOpenFile(const FileChoice& choice) override {
        QFileDialog dialog(dialogParent());
        prepareFileDialog(dialog, choice, false);
        dialog.setFileMode(QFileDialog::ExistingFile);
        PointerForBox pointer;
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }

    QStringList chooseOpenFiles(const FileChoice& choice) override {
        QFileDialog dialog(dialogParent());
        prepareFileDialog(dialog, choice, false);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        PointerForBox pointer;
        if (dialog.exec() != QDialog::Accepted)
            return QStringList();
        return dialog.selectedFiles();
    }

    QString chooseSaveFile(const FileChoice& choice) override {
        QFileDialog dialog(dialogParent());
        prepareFileDialog(dialog, choice, true);
        dialog.setFileMode(QFileDialog::AnyFile);
        PointerForBox pointer;
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }

    QString chooseFolder(const QString& title, const QString& startFolder) override {
        QFileDialog dialog(dialogParent(), title, StartFolderOf(startFolder, true));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        // The dialog's own line edit, so that a typed path is read as the user typed it.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        labelFileDialog(dialog, false);
        dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Verzeichnis:"));
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Auswählen"));
        TypedFolderTaker taker(dialog);
        PointerForBox pointer;
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        if (!taker.taken.isEmpty())
            return taker.taken;
        return dialog.selectedFiles().value(0);
    }

    void beep() override { QApplication::beep(); }

    int execDialog(QDialog& dialog) override {
        PointerForBox pointer;
        return dialog.exec();
    }

private:
    Answer ask(QuestionButtons buttons, QuestionKind kind, const QString& text, const QString& caption) {
        std::unique_ptr<QMessageBox> box = makeQuestionBox(buttons, kind, text, caption, dialogParent());
        PointerForBox pointer;
        box->exec();
        return answerOfQuestionBox(*box);
    }
};

}  // namespace

QString TypedFolder(const QString& typed, const QString& shownFolder) {
    QString path = typed.trimmed();
    if (path.isEmpty())
        return QString();
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    const QFileInfo info(QDir(shownFolder), path);
    if (!info.isDir())
        return QString();
    return QDir::cleanPath(info.absoluteFilePath());
}

namespace {

// A box of a short text is narrower than its title with the window manager's buttons beside
// it ("Infor…tion"): a strut across the box's grid keeps the width the title needs.
void keepTitleWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont title = box.font();
    title.setBold(true);
    const int width = QFontMetrics(title).horizontalAdvance(box.windowTitle()) + 160;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace

std::unique_ptr<QMessageBox> makeMessageBox(int kind, const QString& text, const QString& caption,
                                            QWidget* parent) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (kind) {
    case 0:
    case 4: icon = QMessageBox::NoIcon; break;
    case 1: icon = QMessageBox::Information; break;
    case 2: icon = QMessageBox::Warning; break;
    case 3: icon = QMessageBox::Critical; break;
    default: return nullptr;
    }
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(icon);
    box->setWindowTitle(caption.isEmpty() ? captionForMessageKind(kind) : caption);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->setStandardButtons(QMessageBox::Ok);
    nameButton(*box, QMessageBox::Ok, QStringLiteral("OK"));
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    keepTitleWhole(*box);
    return box;
}

std::unique_ptr<QMessageBox> makeQuestionBox(QuestionButtons buttons, QuestionKind kind,
                                             const QString& text, const QString& caption,
                                             QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(iconForQuestion(kind));
    box->setWindowTitle(caption.isEmpty() ? captionForQuestion(kind) : caption);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    switch (buttons) {
    case QuestionButtons::YesNo:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::No);
        break;
    case QuestionButtons::OkCancel:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Cancel);
        break;
    case QuestionButtons::YesNoCancel:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::Cancel);
        break;
    }
    nameButton(*box, QMessageBox::Yes, QStringLiteral("Ja"));
    nameButton(*box, QMessageBox::No, QStringLiteral("Nein"));
    nameButton(*box, QMessageBox::Ok, QStringLiteral("OK"));
    nameButton(*box, QMessageBox::Cancel, QStringLiteral("Abbrechen"));
    keepTitleWhole(*box);
    return box;
}

Answer answerOfQuestionBox(const QMessageBox& box) {
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked)
        clicked = box.escapeButton();
    switch (box.standardButton(clicked)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    default: return Answer::Cancel;
    }
}

std::unique_ptr<Interaction> makeWidgetInteraction() {
    return std::make_unique<WidgetInteraction>();
}

void useWidgetInteractionByDefault() {
    setDefaultInteraction([] { return makeWidgetInteraction(); });
}

}  // namespace ui
