#include "reports/statistics/tfanaly.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

TFAnaly::TFAnaly(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FAnaly"));
    setWindowTitle(QStringLiteral("Lebensdaten"));
    auto* layout = new QVBoxLayout(this);
    TitleLabel = new QLabel(this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    CountLabel = new QLabel(this);
    CountLabel->setObjectName(QStringLiteral("CountLabel"));
    Diagram = new QLabel(this);
    Diagram->setObjectName(QStringLiteral("Diagram"));
    Diagram->setAlignment(Qt::AlignCenter);
    layout->addWidget(TitleLabel);
    layout->addWidget(CountLabel);
    layout->addWidget(Diagram, 1);
}

void TFAnaly::ShowNextDiagram(const QString& title, const QString& picture, int persons, int withAge) {
    TitleLabel->setText(QStringLiteral("Statistik: ") + title);
    CountLabel->setText(QString::number(persons) + QStringLiteral(" Personen, davon ") + QString::number(withAge) +
                        QStringLiteral(" mit Lebensalter"));
    const QPixmap diagram(picture);
    if (diagram.isNull()) Diagram->setText(QStringLiteral("Diagramm nicht vorhanden: ") + picture);
    else Diagram->setPixmap(diagram.scaledToWidth(std::min(900, diagram.width()), Qt::SmoothTransformation));
    show();
    raise();
}
