#pragma once

#include <QString>

// The program's help on Linux: a folder of HTML pages beside the program, "Selfix Guide Help/",
// whose "index.html" is the contents and "<context>.html" the topic of a help context. The help
// exists while its contents page does.
namespace Help {

QString Folder(const QString& programFolder);
QString ContentsFile(const QString& programFolder);
// The topic page of the context; the contents when the folder has no page for it.
QString TopicFile(const QString& programFolder, int context);
bool Exists(const QString& programFolder);

} // namespace Help
