#pragma once

#include "config/ConnectionSettings.h"
#include "data/readers/ServiceDays.h"
#include "data/tables/AssociationRecord.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace brevandia {

// Whose service a participation certificate attests, and over what: one RIA, or every day
// from one date to another.
struct CertificateRequest
{
    VolunteerRef volunteer;
    std::optional<qint64> riaId; // one RIA; otherwise the dates
    QDate from;
    QDate to;
};

// One day of service as the certificate lists it: a service past midnight is one line a day,
// to 24:00 and from 00:00.
struct CertificateDay
{
    QDate day;
    QString start; // "08:00", "00:00"; as typed when it is not a time
    QString end;   // "14:00", "24:00"
    std::optional<qint64> minutes; // nothing when the times are not times
    QString riaNumber;
    QString place; // "Ovada - Costa"
};

// Everything a certificate prints besides its fixed texts and the signature picture.
struct CertificateInputs
{
    CertificateRequest request;
    std::optional<AssociationRecord> association;
    QString volunteerName;
    QString fiscalCode; // empty when the register of volunteers does not know it
    QList<CertificateDay> days;
    QString town; // where it is signed; empty: a space to fill in by hand
    QString signaturePath;
    QDate printedOn;

    int dayCount() const;      // distinct days
    qint64 totalMinutes() const; // the days whose times are known
};

// The lines of the volunteer's rows that the request covers, by day and start.
QList<CertificateDay> certificateDays(const QList<RiaService>& rows,
                                      const CertificateRequest& request);

// Reads the register and agg.ini for the request; every figure comes from the register now.
// Throws Failure when the register cannot be read; it is only read.
CertificateInputs readCertificateInputs(const QString& programFolder,
                                        const ConnectionSettings& settings, const QSqlDatabase& db,
                                        const CertificateRequest& request, const QDate& today);

} // namespace brevandia
