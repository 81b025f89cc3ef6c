#pragma once
// Framework utilities: texts, numbers, identifiers, files, and the field checks.

#include "common/sqlliteral.h"

#include <QDate>
#include <QString>

class QWidget;

namespace zarvo {
class Dataset;

// Text of an edit-like widget (QLineEdit, QComboBox, QDateEdit as "yyyy-MM-dd", other spin
// boxes, QPlainTextEdit, QTextEdit, or anything with a "text" property); "" for others.
QString widgetText(const QWidget *widget);
// Label text of a widget for messages: its "caption" property, else its accessible name,
// else the text of a QLabel buddy, else its object name.
QString widgetCaption(const QWidget *widget);

} // namespace zarvo

// MD5 of the UTF-8 bytes of `text` as 32 lower-case hexadecimal digits.
QString GetMD5(const QString &text);

// Pinyin initials of the trimmed name (upper case), from the kMandarin readings of Unihan
// (first reading of each character; Traditional and Simplified alike). ASCII letters and digits
// are kept (letters upper-cased, full-width forms as their ASCII counterparts); everything else
// (blanks, punctuation, characters without a reading) is dropped.
QString GetPY(const QString &name);

// Appends a condition to `condition` unless `value` is blank (after trimming): " and " first
// when `condition` is not empty; "LIKE" gives  column LIKE '%value%', any other operator
// column op 'value' (value trimmed, quotes doubled). Returns `condition`.
QString &Condition_t(QString &condition, const QString &op, const QString &column,
                     const QString &value);

// Rounds `value` to `decimals` places by `rule`: 1 nearest (ties away from zero), 2 up (away
// from zero), 3 down (toward zero); other rules as 1. Negative amounts round like their
// positive counterparts with the sign kept (a return rounds as its sale). Exact: the value is
// taken by its shortest decimal text, so 2.675 rounds to 2.68, and binary noise below 1e-9 is
// dropped before the rule applies (0.1 + 0.2 rounded up to 1 place stays 0.3).
double convertmon(double value, int rule, int decimals);

// "1" for true, "0" for false.
QString boltos(bool value);
// The number at the end of a text ("ABC0012" -> 12), 0 when there is none.
qint64 getno(const QString &text);
// Code part of "code name": the trimmed text up to the first blank.
QString GETCODE(const QString &text);
// Name part of "code name": the trimmed text after the first blank ("" when there is none).
QString getname(const QString &text);

// Field checks: on refusal a message through DISPINFO (kind 5), the focus to the widget, then
// the silent abort (abortSilently). `caption` "" takes widgetCaption(widget).
// CheckBlank: refuses an empty (trimmed) text: caption + "不能為空!".
void CheckBlank(QWidget *edit, const QString &caption = {});
// CheckBlankInstr: refuses a blank anywhere in the text: caption + "中不能含有空格!".
void CheckBlankInstr(QWidget *edit, const QString &caption = {});
// CheckText: refuses the characters ' " , ; % * ? | \ and control characters:
// caption + "中不能含有特殊字符!".
void CheckText(QWidget *edit, const QString &caption = {});
// CheckDate: refuses a text that is not a date "YYYY-MM-DD" (blank refused too):
// caption + "日期格式不正確!".
void CheckDate(QWidget *edit, const QString &caption = {});
// Text forms of the checks (true when accepted), for code that has no widget.
bool isBlankText(const QString &text);
bool hasBlankInside(const QString &text);
bool hasSpecialCharacters(const QString &text);
bool isDateText(const QString &text, QDate *date = nullptr);

// Daily log files (code page 950): NewTxt creates the file (and its folder) when missing;
// AppendTxt appends `text` as it stands (the caller adds CR LF). false when it cannot write.
bool NewTxt(const QString &fileName);
bool AppendTxt(const QString &fileName, const QString &text);
// "<program folder>/LOG/<prefix><yyyyMMdd>.TXT" for today (zarvo::today()).
QString dailyLogPath(const QString &prefix);
// The program folder: ZARVO_HOME when set, else the folder of the executable.
QString programFolder();

// A new GUID text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper case, braces).
QString GetGuid();
// The computer's host name.
QString GetLocalName();
// A new session identifier: 32 upper-case hexadecimal digits.
QString GetnewCName();
// Version number of a program file: the build-wide version number (ZARVO_VERSION_NUMBER) for a
// file that exists, 0 for a missing one (so that a missing package lowers the sum).
int getfilever(const QString &fileName);
