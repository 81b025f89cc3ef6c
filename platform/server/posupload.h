#pragma once
// The till's upload of offline records, each checked and written in one call so that a record
// reaches the server once whatever the network does:
//   EXEC POS_UPLOAD_BILL @noid, @zd, @bdate, @s1, @lines, @amount, @batch
//     absent: the batch is run (one transaction), "Y"; present with the same fingerprint
//     (terminal, date, S1, line count, sum of line amounts): "Y"; other content: "COLLISION".
//   EXEC POS_UPLOAD_SHIFT @zd, @bdate, @edate, @batch     known by terminal, start and end
//   EXEC POS_UPLOAD_LOGIN @user, @begin, @computer, @batch known by user, start and computer
// The batch is the client's own save batch of the record (its rights are those of ExecSql).

namespace zarvo {

class TDmServer;

void registerPosUpload(TDmServer &server);

} // namespace zarvo
