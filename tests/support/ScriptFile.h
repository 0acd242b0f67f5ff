#pragma once
// A small shell program written by a test, for a stand-in of an outside tool.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

inline void writeScript(const QString &path, const QByteArray &body)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner));
}
