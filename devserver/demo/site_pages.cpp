// The demo's web pages: the user agreement and the privacy policy (the client is pointed at this
// server as its web site) and the tutorial page on the server's own host.
#include "devserver/demo/demo.h"
#include "devserver/dev_server.h"

namespace devserver::demo {

namespace {

QByteArray page(const char* title, const char* body)
{
    return QByteArray(R"(<!DOCTYPE html><html lang="zh-CN"><head><meta charset="utf-8"><title>)") + title
        + R"(</title><style>body{font-family:sans-serif;margin:24px;line-height:1.7;color:#333}</style></head><body><h2>)"
        + title + "</h2>" + body + "</body></html>";
}

} // namespace

void installSitePages(DevServer& server)
{
    const QByteArray html = "text/html; charset=utf-8";
    server.answer("GET", "/user-protocol.html",
        Reply::raw(page("用户协议",
                       "<p>欢迎使用澜川知策。本协议是您与本服务之间关于使用本软件的约定。</p>"
                       "<p>一、您应妥善保管账号与密码，因保管不善造成的损失由您自行承担。</p>"
                       "<p>二、您在使用过程中上传的资料归您所有，我们仅为提供服务而使用。</p>"
                       "<p>三、本页面由演示服务器提供，内容仅供演示。</p>"),
            html));
    server.answer("GET", "/privacy.html",
        Reply::raw(page("隐私政策",
                       "<p>我们重视您的个人信息保护。</p>"
                       "<p>一、我们仅收集提供服务所必需的信息，例如账号与联系方式。</p>"
                       "<p>二、未经您的同意，我们不会向第三方提供您的个人信息。</p>"
                       "<p>三、本页面由演示服务器提供，内容仅供演示。</p>"),
            html));
    server.answer("GET", "/static/docs/video/function-explanation/1.html",
        Reply::raw(page("功能说明", "<p>新手教程：项目看板、项目会话与笔记的使用方法。</p>"), html));
}

} // namespace devserver::demo
