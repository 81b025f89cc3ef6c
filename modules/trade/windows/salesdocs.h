/*
 * One macro stamps out a trio of window classes per document, and the classes of different
 * documents differ only in the TradeDocSpec that their constructors pass to the shared base. The
 * list window is the hub: its factory overrides create the matching entry and filter with the list
 * as owner, and its typed accessors cast back what the base hands out. Behaviour for all four
 * documents is therefore changed in the base classes or the spec, not here.
 */
#pragma once
// The purchase return (202), sale (211), sales return (212) and branch order request (215):
// list, filter and entry of each on the partner-document windows (tradedocwindows.h). They add
// nothing of their own (no Q_OBJECT: qobject_cast finds them as the shared classes).

#include "tradedocwindows.h"

// N is pasted into the class names and DOC must be an enumerator of TradeDoc: (3211, Sale) gives
// TF3211_1, TF3211F and TF3211. The list comes last because its inline bodies need the other two
// as complete types. Its static_casts are unchecked at run time and hold because NewEntry and
// NewFilter create exactly those types, so change a factory and its accessor together.
#define ZARVO_TRADE_DOCUMENT(N, DOC)                                                             \
    class TF##N##_1 : public zarvo::trade::TTradeDocEntry {                                      \
    public:                                                                                      \
        explicit TF##N##_1(QWidget *owner = nullptr)                                             \
            : TTradeDocEntry(zarvo::trade::tradeDocSpec(zarvo::trade::TradeDoc::DOC), owner)     \
        {                                                                                        \
        }                                                                                        \
    };                                                                                           \
    class TF##N##F : public zarvo::trade::TTradeDocFilter {                                      \
    public:                                                                                      \
        explicit TF##N##F(QWidget *owner = nullptr)                                              \
            : TTradeDocFilter(zarvo::trade::tradeDocSpec(zarvo::trade::TradeDoc::DOC), owner)    \
        {                                                                                        \
        }                                                                                        \
    };                                                                                           \
    class TF##N : public zarvo::trade::TTradeDocList {                                           \
    public:                                                                                      \
        explicit TF##N(QWidget *owner = nullptr)                                                 \
            : TTradeDocList(zarvo::trade::tradeDocSpec(zarvo::trade::TradeDoc::DOC), owner)      \
        {                                                                                        \
        }                                                                                        \
        TF##N##_1 *Entry() const { return static_cast<TF##N##_1 *>(TTradeDocList::Entry()); }    \
        TF##N##F *FilterDialog() const                                                           \
        {                                                                                        \
            return static_cast<TF##N##F *>(TTradeDocList::FilterDialog());                       \
        }                                                                                        \
                                                                                                 \
    protected:                                                                                   \
        zarvo::trade::TTradeDocEntry *NewEntry() override { return new TF##N##_1(this); }        \
        zarvo::trade::TTradeDocFilter *NewFilter() override { return new TF##N##F(this); }       \
    };

// The expansion already ends in a semicolon, so none follows here. The classes land in the global
// namespace, which is why the macro spells out zarvo::trade throughout.
ZARVO_TRADE_DOCUMENT(3202, PurchaseReturn)
ZARVO_TRADE_DOCUMENT(3211, Sale)
ZARVO_TRADE_DOCUMENT(3212, SalesReturn)
ZARVO_TRADE_DOCUMENT(3215, BranchOrder)
