// TFClientPortaal: the staff side of the client portal's shared tables.
#pragma once

#include <QObject>

class TFClientPortaal : public QObject {
    Q_OBJECT
public:
    explicit TFClientPortaal(QObject* parent = nullptr);

    // Removes every portal share of the document (as document and as upload); false on a
    // database error.
    bool DelCPDocRef(int DocId);
};

extern TFClientPortaal* FClientPortaal;
