/*
 * Hands message texts to the interaction object; the file-in-use message is built on the general
 * call and goes out as kind 2.
 */
#include "common/showmessage.h"

#include "platform/interaction/interaction.h"

void ShowMessageKind(const QString& text, int kind) {
    ui::interaction().showMessage(kind, text);
}

void ShowFileInUseMessage(const QString& path) {
    ShowMessageKind(QStringLiteral("Die Datei \r\n\r\n") + path +
                        QStringLiteral("\r\n\r\nkann nicht geöffnet werden,\r\nmöglicherweise in Benutzung (durch Textsystem?)"),
                    2);
}
