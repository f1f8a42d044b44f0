/*
 * Loads a whole resource into memory through Qt's ":/" paths, throwing EFOpenError if it does not
 * open.
 */
#include "vcl/resources.h"

#include "platform/resources_p.h"

#include <QFile>
#include <QString>

QString ResourcePath(const String &name)
{
    return QStringLiteral(":/") + QString::fromStdString(name);
}

String ReadResource(const String &name)
{
    QFile file(ResourcePath(name));
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError("Cannot open file " + name);
    const QByteArray data = file.readAll();
    // Passing the size keeps zero bytes within the data.
    return String(data.constData(), std::size_t(data.size()));
}
