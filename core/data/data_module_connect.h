// The start-up's connection sequence (TFData::DataConnect) on a worker thread, so the login can
// show while the TLS connections are made.
//
// dataconnect::Begin/Finish run TFData::DataConnect on a worker while the login dialog shows and
// show its messages on the main thread afterwards.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TFData;

namespace dataconnect {

// Starts DataConnect on a worker; false when it must run on the caller's thread (no account file
// yet: its prompt needs the user). Until Finish has returned, nothing else may use the data
// module's connection or the account registry. Linked, when given, runs on the worker once the
// link is up: work on the connection that would otherwise wait for Finish.
bool Begin(TFData& data, const QString& Host, std::function<void()> Linked = {});
// Waits for the worker's end with the event loop running (the login takes input meanwhile),
// shows the messages of the sequence and returns what DataConnect returned. False when nothing
// was begun.
bool Finish();
// Begun and not yet finished.
bool Pending();
// Waits for a begun sequence without the event loop and drops its messages (the start has
// ended: nothing will use the link). Nothing when none was begun.
void Drop();

// Where TFData::ErrorBox puts its texts on the worker (null elsewhere): they are shown by Finish.
QStringList* ErrorSink();

}  // namespace dataconnect
