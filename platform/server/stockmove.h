#pragma once
// SYS_ZM, SYS_JX and SYS_JD, run by the server module.
//
// SYS_ZM: stock movement figures over V_MOVE, approved documents and counted bills (T = 1),
// the period @BDATE inclusive to @EDATE exclusive, the opening = the stock rows' B0..B9 (and
// BEGIN_MONEY) + earlier movements. @ck_id1 one warehouse ("" all), @CheckCk=1/@userid the
// user's warehouses, @wl_id a barcode (its goods colour and size slot), else a style, else a
// goods colour; @param2="1" cost amounts, else every amount 0.
//   without @param: one row per key of layout @param3 ("0" goods colour x size slot, "1" style,
//     "2" category) with wl_id, K_ID, wl_name, PP_NAME, wl_gg, dw_name, BeginKc(_mon),
//     in1..in8, ou1..ou8, ou10, TOL_IN(_mon), TOL_OUT(_mon), END_KC(_mon); @param1=1 keeps the
//     keys with a movement in the period.
//   @param=1: per warehouse and key the opening row (mytype 0), one row per document movement
//     in date, mytype, NOID order (in1/ou1 the positive and negative slot effects, jc running),
//     and in layout "0" one balance row per size slot up to SYS_CO.QtyLen (mytype 100, m_index).
// Every value enters as a quoted literal; dates must be dates.
//
// SYS_JX: pivots a passed SELECT (@param1) by its first three columns (row key, column key,
// value): one row per row key, one column per column key (ordered by value, numbers
// numerically; cells without input NULL), total; returned as
// "SELECT D.WL_ID AS <@param2>" + @selectstr + ", D.<keys>, D.total FROM D " + @innerstr.
// SYS_JD: the same with @PARAM11, a second SELECT whose values add into the same cells; a column
// key whose period part (before "|") is empty makes no column, its row stays with total 0.
// Every client text runs on the engine's query path as one SELECT.

#include "protocol.h"

#include <QString>

namespace zarvo {

class TDmServer;

void registerStockMove(TDmServer &server);

// The movement type's name (期初, 採購進貨, ... ; 100 結存).
QString movementTypeName(int mytype);

} // namespace zarvo
