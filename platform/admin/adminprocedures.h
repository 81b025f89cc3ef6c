#pragma once
// Server-side procedures of the administration package, run by the server module:
//
//   EXEC SYS_SETPWD @user_id='<user>',@pwd='<GetMD5 of the new password>'
//     Stores the server's salted slow hash of the MD5 text as the user's password (never the MD5
//     text). Allowed for one's own password, for the administrator, and for a user whose rights
//     row of the users module (902) has modify = "1". Answers one row (RESULT 'Y'); a refusal
//     fails the call with its reason.
//   EXEC SYS_SETPWD @user_id='<user>',@pwd='<new MD5>',@old='<old MD5>'
//     The caller's own password only, changed when the old one matches the stored hash (checked
//     and replaced in one step under the account set's lock).
//   EXEC SYS_CHKPWD @user_id='<user>',@pwd='<GetMD5 of the password>'
//     One row (USER_ID) when the MD5 text matches the enabled user's stored hash, none otherwise
//     (the till's lock screen). A network caller's failures count like failed log-ins of that
//     user from that address, and a locked-out pair gets no row.

namespace zarvo {
class TDmServer;
}

namespace zarvo::admin {

void registerAdminProcedures(TDmServer &server);

} // namespace zarvo::admin
