#pragma once
// The cashier's input line without a window: what typing keeps, the hint of a prefix, and Enter:
// the parse, the checks, the command order, every command with its right and switch, and the
// goods look-up (online one server query, offline the two local queries). Choices that need a
// dialog (several goods or members, the redemption options, the member editor) go to hooks.

#include "bill.h"
#include "possession.h"

#include "platform/kemo/dataset.h"

#include <QString>

#include <functional>
#include <optional>

namespace zarvo::pos {

class TFrm_Sys_Global;

struct InputResult {
    enum Where { Nothing, HelpLine, Dialog };
    Where where = Nothing;      // how a refusal is shown
    QString message;
    bool changed = false;       // the bill changed (the screen refreshes)
    bool settle = false;        // Enter on an empty line: settle the bill
    bool topUp = false;         // a top-up line was added: open the payment dialog
    QString nextInput;          // the text the input line takes afterwards ("*+")
};

struct RedemptionOption {
    Decimal points;    // D705.VIPF: negative, the points spent
    Decimal cash;      // D705.VIPFM: negative or 0, the bill's reduction
};

class TTillInput {
public:
    TTillInput(TPosBill &bill, PosSession &session, TFrm_Sys_Global &global);

    static constexpr int kMaxLength = 30;
    // What the input line keeps of a typed text: no blanks, apostrophes or line feeds, at most
    // 30 characters; nothing while a settlement saves.
    static QString filterTyped(const QString &text, bool savingBusy = false);
    // The help line's hint for a text that is one of the prefixes, else "".
    static QString hintFor(const QString &text);

    InputResult enter(const QString &text);

    bool shiftUserOk = true;
    // Hooks: the row chosen among several (-1 cancels); the redemption option; the new member's
    // card text ("*" + card, or "" when the editor was cancelled).
    std::function<int(const Dataset &rows)> pickGoods;
    std::function<int(const Dataset &rows)> pickMember;
    std::function<std::optional<RedemptionOption>(const Decimal &points, bool hasMember,
                                                   bool mayChoose, const QString &name,
                                                   const QString &card)>
        chooseRedemption;
    std::function<QString()> newMember;

    // The look-up itself: the rows for a typed text (online, or offline locally).
    bool lookupGoods(const QString &text, Dataset &rows);
    static QString onlineLookupSql(const QString &text, const QString &warehouse);
    // The local exact reads: the typed text is bound as ?1 (one prepared form for every scan).
    static QString offlineExactSql();   // barcode
    static QString offlineStyleSql();   // style
    static QString offlineSearchSql(const QString &text);

private:
    // Online into `online`, offline (also after the online query switched offline) into `local`.
    bool lookup(const QString &text, Dataset &online, ResultSet &local, bool *isLocal);
    InputResult help(const QString &text) const;
    InputResult dialog(const QString &text) const;
    InputResult quantity(const Decimal &q);
    InputResult amount(const Decimal &a);
    InputResult lineDiscount(const Decimal &p);
    InputResult billDiscount(const Decimal &p);
    InputResult member(const QString &search);
    InputResult salesperson(const QString &id);
    InputResult redemption();
    InputResult topUp(const Decimal &a);
    InputResult goods(const QString &text);
    void repriceAll();
    void afterChange();

    TPosBill &m_bill;
    PosSession &m_session;
    TFrm_Sys_Global &m_global;
};

// A typed value as a LIKE pattern "%value%" with its wildcards escaped ("\" is the escape).
QString likeContains(const QString &value);

} // namespace zarvo::pos
