#pragma once
// The framework's edits: the code edit TLinkEdit (a lookup code in CheckParam1, an ellipsis
// button that opens its lookup dialog), the text edit TExtEdit and the date edit TDateEdit.
// Leaving an edit runs its exit handlers and then its own checks, except when the focus goes to
// the button named "btn_Cancel". A check that refuses shows its message and aborts silently;
// the edit keeps the focus.

#include <QDate>
#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <vector>

class QLabel;

namespace zarvo::ui {

class TZarvoEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString caption READ Caption WRITE SetCaption)
public:
    explicit TZarvoEdit(QWidget *parent = nullptr);

    // Name used in check messages (kemo's widgetCaption reads this property).
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption) { m_caption = caption; }

    // Refuse a blank text on leaving (and in the editor's CheckAll).
    bool CheckBlank = false;
    // Typed letters become capitals as they are typed.
    void SetUpperCase(bool on);
    bool UpperCase() const { return m_upper; }

    // Free use of the windows; a lookup puts 1 here when it filled the edit, typing resets it.
    int Tag = 0;
    // Label beside the edit that shows the name found for the code.
    QPointer<QLabel> NameLabel;

    // Handlers run on leaving the edit (OnExit), in the order added. A handler aborts silently
    // to refuse; the focus then stays on (or returns to) the edit.
    void AddExitHandler(std::function<void()> handler);

    // The exit as the focus change runs it: `next` is the widget getting the focus. Skips all
    // checks towards "btn_Cancel". true when accepted.
    bool DoExit(QWidget *next);
    // The checks of the edit itself (blank check and, in TLinkEdit, the code check); they run
    // after the handlers on exit and again in the editor's CheckAll.
    virtual void RunOwnChecks();
    // Module key of the window the edit sits on ("" when none).
    QString WindowModuleKey() const;

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_caption;
    bool m_upper = false;
    std::vector<std::function<void()>> m_exitHandlers;
};

class TExtEdit : public TZarvoEdit {
    Q_OBJECT
public:
    explicit TExtEdit(QWidget *parent = nullptr) : TZarvoEdit(parent) {}
};

// Lookup dialogs attach themselves to a code edit through this interface.
class TLinkLookup {
public:
    virtual ~TLinkLookup() = default;
    virtual void ShowLookup(const QString &search) = 0;
    virtual bool isShowing() const = 0;
    virtual void CloseLookup() = 0;
};

class TLinkEdit : public TZarvoEdit {
    Q_OBJECT
public:
    explicit TLinkEdit(QWidget *parent = nullptr);

    // Lookup code (the catalogue of lookupcodes.h); 0: no code check.
    int CheckParam1 = 0;
    // An extra condition of the code check (a lookup's filter, "(jy_id<>'2')").
    QString CheckFilter;

    // Typing a character opens the lookup in search mode with the edit's text (F3 and keys
    // without text do not); off by default, the window switches it on.
    bool SearchOnType = false;

    void SetLookup(TLinkLookup *lookup) { m_lookup = lookup; }
    TLinkLookup *Lookup() const { return m_lookup; }

    // The code check: blank allowed unless CheckBlank; otherwise the code must exist in the
    // table of CheckParam1 (read under the window's module key). Fills NameLabel.
    void RunOwnChecks() override;
    // Name of the code as the table holds it ("" when unknown); no message.
    QString LookupName() const;

signals:
    void ButtonClick();   // the ellipsis button (also F2 and Ctrl+Enter)

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TLinkLookup *m_lookup = nullptr;
};

// While one exists, leaving an edit runs no checks (the editors fill their controls under it).
class TExitCheckPause {
public:
    TExitCheckPause();
    ~TExitCheckPause();
    TExitCheckPause(const TExitCheckPause &) = delete;
    TExitCheckPause &operator=(const TExitCheckPause &) = delete;
};

// Date edit "YYYY-MM-DD" with the empty mask "    -  -  ".
class TDateEdit : public TZarvoEdit {
    Q_OBJECT
public:
    explicit TDateEdit(QWidget *parent = nullptr);
    QDate Date() const;                 // invalid when blank or not a date
    void SetDate(const QDate &date);    // invalid: blank
    bool IsBlank() const;               // shows only the mask
    // Refuses a text that is not a date; CheckBlank false lets a blank pass.
    void RunOwnChecks() override;
};

// Head-panel pieces of the entries and filters: a code edit (object name, lookup code, caption),
// the label that shows its name, and the two side by side (the edit's NameLabel set).
TLinkEdit *NewLinkEdit(const char *name, int code, const QString &caption,
                       QWidget *parent = nullptr);
// A filter's code edit: a lookup code (0 for none), a length, and blank allowed.
TLinkEdit *NewFilterCodeEdit(const char *name, int length, int code, const QString &caption,
                             QWidget *parent);
QLabel *NewNameLabel(const char *name, QWidget *parent = nullptr);
QWidget *CodeWithName(TLinkEdit *edit, QLabel *name, QWidget *parent = nullptr);

} // namespace zarvo::ui
