#pragma once
// Delivers what has been posted, the paints that updates asked for included.

#include <QCoreApplication>

inline void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
