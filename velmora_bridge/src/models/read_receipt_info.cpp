/*
 * Decodes and writes read receipts. The user is accepted under either of two keys but written
 * under one, so the JSON written can differ from the JSON read.
 */
#include "models/read_receipt_info.h"

ReadReceiptInfo ReadReceiptInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // "uid" wins when both keys are there: with "uid" = "a" and "userID" = "b" the result is "a".
    // "userID" is read only when "uid" gave nothing.
    std::optional<QString> userID = in.text("uid");
    if (!userID)
        userID = in.text("userID");
    // The group is checked but not kept.
    in.text("groupID");
    return {
        .userID = std::move(userID),
        .msgIDList = in.textFormsIfArray("msgIDList"),
        .readTime = in.integer("readTime"),
        .msgFrom = in.integer("msgFrom"),
        .contentType = in.integer("contentType"),
        .sessionType = in.integer("sessionType"),
    };
}

Json ReadReceiptInfo::toJson() const
{
    return JsonFieldWriter()
        .put("userID", userID)
        .put("msgIDList", msgIDList)
        .put("readTime", readTime)
        .put("msgFrom", msgFrom)
        .put("contentType", contentType)
        .put("sessionType", sessionType)
        .take();
}
