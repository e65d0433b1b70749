#pragma once

#include <QObject>

class QJsonValue;

namespace zeq {

// The root's start-up before the first screen: the platform services in order, then publisher.json
// read and applied (with the web view prepared when the build has web exams). Reports ready or
// failed exactly once.
class StartUp : public QObject {
    Q_OBJECT
public:
    explicit StartUp(QObject *parent = nullptr) : QObject(parent) {}

    static void startServices();
    void readPublisher();

signals:
    void ready();
    // publisher.json could not be read or applied: the app stays on its empty root.
    void failed(const QString &reason);

private:
    void onPublisher(const QJsonValue &value);
    void fail(const QString &reason);
};

} // namespace zeq
