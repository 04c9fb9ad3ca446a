#pragma once

// The accounts of the user service, read from the data file users.json: applications the server
// accepts, companies, users (passwords only as salted PBKDF2 hashes), the application services
// and the structure dates handed out at login.

#include <QJsonObject>
#include <QString>

#include <map>
#include <vector>

class TUserDirectory {
public:
    // Raises Exception when the file cannot be read or is malformed.
    static TUserDirectory Load(const QString& fileName);

    const QJsonObject* FindUser(const QString& username) const;
    const QJsonObject* FindUserById(int userId) const;
    const QJsonObject* FindCompany(int companyId) const;
    const QJsonObject* FindService(const QString& serviceId) const;
    bool IsKnownApplication(const QString& applicationId) const;
    const QJsonObject& StructureDates() const { return structureDates_; }

    // True when `password` matches the user's stored hash.
    static bool CheckPassword(const QJsonObject& user, const QString& password);

private:
    std::vector<QJsonObject> users_;
    std::map<int, QJsonObject> companies_;
    std::map<QString, QJsonObject> services_; // key: upper-cased id
    std::vector<QString> applications_;       // upper-cased braced GUIDs
    QJsonObject structureDates_;
};
