#pragma once
// Starts a runner and waits, with the event loop running, until its output
// has ended: what the run wrote (empty when it could not be started).
#include "engine/DOSOutputs.h"

#include <QEventLoop>
#include <QPointer>

inline QString runToEnd(DOSOutputs &dos)
{
    QPointer<DOSOutputs> alive(&dos);
    QEventLoop loop;
    QObject::connect(&dos, &DOSOutputs::Finished, &loop, &QEventLoop::quit);
    QObject::connect(&dos, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (!dos.Start())
        return QString();
    if (alive && dos.isRunning())
        loop.exec();
    return alive ? dos.Outputs() : QString();
}
