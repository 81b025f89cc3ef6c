#pragma once
// tF3101_4: the picture preview of the lookup package: the pictures (PICT) of the rows of a
// dataset, each titled with its WL_ID, shown modally. Rows without a readable picture show the
// title alone.

#include "platform/kemo/dataset.h"

#include <QDialog>

class QListWidget;

class tF3101_4 : public QDialog
{
    Q_OBJECT
public:
    explicit tF3101_4(QWidget *parent = nullptr);
    void InitForm(zarvo::Dataset *rows);
    QListWidget *Pictures() const { return m_list; }

private:
    QListWidget *m_list = nullptr;
};
