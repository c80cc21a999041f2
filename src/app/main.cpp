#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlind"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Vorlind"));
    w.show();
    return app.exec();
}
