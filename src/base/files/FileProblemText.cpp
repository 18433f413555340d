/*
 * Turns an errno code into a short Chinese text for the user through one switch; related codes
 * share one text, such as ENOSPC with EDQUOT, EACCES with EPERM, EMFILE with ENFILE and EBUSY with
 * ETXTBSY.
 */
#include "base/files/FileProblemText.h"

#include <cerrno>

namespace tavix::files {

std::string fileProblemText(int errnoCode) {
    switch (errnoCode) {
        case ENOSPC:
        case EDQUOT:
            return "磁盘空间不足";
        case EFBIG:
            return "文件超过了系统允许的大小";
        case EACCES:
        case EPERM:
            return "没有权限";
        case EROFS:
            return "磁盘是只读的";
        case ENOENT:
            return "文件或文件夹不存在";
        case ENOTDIR:
            return "路径中有一段不是文件夹";
        case EISDIR:
            return "那是一个文件夹";
        case EXDEV:
            return "不在同一个磁盘上";
        case EIO:
            return "磁盘读写出错";
        case ENAMETOOLONG:
            return "文件名太长";
        case EMFILE:
        case ENFILE:
            return "同时打开的文件太多";
        case ENOMEM:
            return "内存不够";
        case EBUSY:
        case ETXTBSY:
            return "文件正被占用";
        case ELOOP:
            return "链接绕成了圈";
        // Every other code, zero and negative ones too, gets the general text with its number: 71
        // gives that text with 71 in the parentheses.
        default:
            return "系统错误（代码 " + std::to_string(errnoCode) + "）";
    }
}

}  // namespace tavix::files
