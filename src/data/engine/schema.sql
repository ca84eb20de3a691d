-- The register database. Dates that lists order or filter by are ISO texts (YYYY-MM-DD);
-- amounts are integer cents; other dates, times and texts are kept as typed.
-- Statements are separated by a line holding only ";;".

CREATE TABLE TabellaAssociazione (
  ID INTEGER PRIMARY KEY,
  RagioneSociale TEXT,
  CFAss TEXT,
  IscrRUNTSnum TEXT,
  RespCognome TEXT,
  RespNome TEXT,
  RespCF TEXT,
  RespQualifica TEXT,
  Note TEXT
)
;;
INSERT INTO TabellaAssociazione (ID, RagioneSociale, CFAss, IscrRUNTSnum, RespCognome, RespNome,
  RespCF, RespQualifica, Note)
VALUES (1, '', '', '', '', '', '', '', '')
;;
CREATE TABLE TabellaCategoriaSpesa (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  CodiceCategoria TEXT,
  DescrizioneCategoria TEXT,
  SpeseAnnue INTEGER,
  Note TEXT
)
;;
CREATE INDEX CategoriaPerDescrizione ON TabellaCategoriaSpesa (DescrizioneCategoria)
;;
CREATE TABLE TabellaRend (
  RendID INTEGER PRIMARY KEY AUTOINCREMENT,
  Anno TEXT NOT NULL,
  TrimID INTEGER,
  Periodo TEXT NOT NULL,
  DataAgg TEXT,
  Descrizione TEXT,
  NumMesi INTEGER,
  UNIQUE (Anno, Periodo)
)
;;
-- A period is identified by its year and number: RIAs and expense items are filed by them.
CREATE UNIQUE INDEX PeriodoPerAnnoENumero ON TabellaRend (Anno, TrimID)
;;
CREATE TABLE TabellaRIA (
  IDria INTEGER PRIMARY KEY AUTOINCREMENT,
  AnnoRIA TEXT,
  TrimID INTEGER,
  NumRIA TEXT,
  DataRIA TEXT,
  TotOreRIA REAL
)
;;
CREATE INDEX RIAPerPeriodo ON TabellaRIA (AnnoRIA, TrimID, DataRIA)
;;
-- The search lists the latest RIAs first and finds a RIA by its date.
CREATE INDEX RIAPerData ON TabellaRIA (DataRIA, IDria)
;;
CREATE TABLE TabellaRIAdettagli (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  IDria INTEGER,
  TrimID INTEGER,
  DataAgg TEXT,
  NumeroRIA TEXT,
  Combo1 TEXT,
  Combo2 TEXT,
  AttivazioneData TEXT,
  AttivazioneOra TEXT,
  PartenzaDallaSede TEXT,
  PartenzaOra TEXT,
  RientroInSede TEXT,
  RientroOra TEXT,
  LuogoInterventoComune TEXT,
  Localita TEXT,
  TipoInterAltro TEXT,
  TargaAutomezzo TEXT,
  KmPartenza REAL,
  KmRientro REAL,
  KmTotali REAL,
  CognomeNome TEXT,
  DataIniz TEXT,
  OraIniz TEXT,
  DataFine TEXT,
  OraFine TEXT,
  TotaleOre TEXT,
  Rimborso INTEGER,
  IDvolontario INTEGER
)
;;
CREATE INDEX DettagliPerRIA ON TabellaRIAdettagli (IDria, DataAgg)
;;
CREATE INDEX DettagliPerPeriodo ON TabellaRIAdettagli (TrimID)
;;
-- The summaries group the rows of a period by volunteer (name, then person of the register of
-- volunteers) or by type, then by hours; these hold every column they read, in that order. The names' list of the details window reads the
-- names alone.
CREATE INDEX DettagliPerPeriodoENome ON TabellaRIAdettagli (TrimID, CognomeNome, IDvolontario, TotaleOre, IDria, Rimborso)
;;
CREATE INDEX DettagliPerPeriodoETipo ON TabellaRIAdettagli (TrimID, Combo2, TotaleOre, IDria, Rimborso)
;;
CREATE INDEX DettagliPerNome ON TabellaRIAdettagli (CognomeNome)
;;
CREATE TABLE TabellaSpese (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Anno TEXT,
  RendID INTEGER,
  TrimID INTEGER,
  Data TEXT,
  CodiceCategoria TEXT,
  DescrizioneCategoria TEXT,
  ImportoSpesa INTEGER,
  SpeseAnnue INTEGER,
  PezzeGiustSpese TEXT,
  Mesi INTEGER
)
;;
CREATE INDEX SpesePerPeriodo ON TabellaSpese (Anno, TrimID, Data)
;;
-- Kept by triggers (SearchTables.cpp), never written directly. The names' list of the details
-- window: each name as spelled in the volunteers' rows, with how many rows spell it so.
CREATE TABLE NomiVolontari (
  CognomeNome TEXT PRIMARY KEY,
  Righe INTEGER NOT NULL
)
;;
-- The texts each RIA is found by (its number; its rows' volunteers, towns, localities and
-- types), with how many of them hold each; and each distinct text with how many RIAs hold it.
-- The search compares the distinct texts that hold a trigram of what was typed (TrigrammiRicerca),
-- then reads the RIAs of those that hold it.
CREATE TABLE RicercaRIA (
  Testo TEXT NOT NULL,
  IDria INTEGER NOT NULL,
  Righe INTEGER NOT NULL,
  PRIMARY KEY (Testo, IDria)
)
;;
-- Whether a RIA holds one of the texts found, asked RIA after RIA, latest first, when many do.
CREATE INDEX RicercaPerRIA ON RicercaRIA (IDria, Testo)
;;
CREATE TABLE TestiRicerca (
  Testo TEXT PRIMARY KEY,
  RIA INTEGER NOT NULL
)
;;
-- The trigrams of each distinct text, its ASCII letters in lower case, for the search to read
-- only the texts that may hold what was typed. Positions 1 to 250, where a text's trigrams start,
-- for the triggers; a text longer than they reach has no trigrams and is found by its length.
CREATE TABLE TrigrammiRicerca (
  Trigramma TEXT NOT NULL,
  Testo TEXT NOT NULL,
  PRIMARY KEY (Trigramma, Testo)
) WITHOUT ROWID
;;
CREATE TABLE PosizioniTesto (
  Posizione INTEGER PRIMARY KEY
)
;;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250)
INSERT INTO PosizioniTesto (Posizione) SELECT i FROM n
;;
CREATE INDEX TestiLunghi ON TestiRicerca (length(lower(Testo)))
;;
-- The statement pages' data source: the RIAs with their period.
CREATE VIEW StampaRendiconto AS
SELECT r.AnnoRIA, r.TrimID, p.Periodo, r.NumRIA, r.DataRIA, r.TotOreRIA
FROM TabellaRIA r
LEFT JOIN TabellaRend p ON p.Anno = r.AnnoRIA AND p.TrimID = r.TrimID
;;
-- The register of volunteers: entries only ever added (triggers refuse any change or removal,
-- VolunteerTriggers.cpp). A person is the ID of their first entry; a correction or an end of
-- service is a new entry that names the one it follows. Each entry's Hash is the SHA-256 of
-- the previous entry's Hash and of its own columns from ID to Utente (HashChain).
CREATE TABLE TabellaVolontari (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  IDvolontario INTEGER NOT NULL,
  Tipo TEXT NOT NULL,
  RettificaDi INTEGER,
  Cognome TEXT NOT NULL,
  Nome TEXT NOT NULL,
  CodiceFiscale TEXT,
  LuogoNascita TEXT,
  DataNascita TEXT,
  Residenza TEXT,
  Domicilio TEXT,
  DataInizio TEXT NOT NULL,
  DataFine TEXT,
  Occasionale INTEGER NOT NULL,
  Note TEXT,
  ScrittoIl TEXT NOT NULL,
  Computer TEXT,
  Utente TEXT,
  HashPrecedente TEXT NOT NULL,
  Hash TEXT NOT NULL
)
;;
-- A person's latest entry.
CREATE INDEX VolontariPerPersona ON TabellaVolontari (IDvolontario, ID)
;;
-- Kept by a trigger (VolunteerTriggers.cpp), never written directly: each person of the register
-- of volunteers with their latest entry, and their surname and name as one key without blanks,
-- in small letters, that the details window finds a typed name by; whether occasional and
-- whether ended, and the surname and name in small letters that the register window lists them
-- by, the non-occasional first, in the order of the characters' codes on both engines.
CREATE TABLE VolontariAttuali (
  IDvolontario INTEGER PRIMARY KEY,
  UltimaVoce INTEGER NOT NULL,
  ChiaveNome TEXT NOT NULL,
  Occasionale INTEGER NOT NULL,
  Cessato INTEGER NOT NULL,
  OrdineCognome TEXT NOT NULL COLLATE BINARY,
  OrdineNome TEXT NOT NULL COLLATE BINARY
)
;;
CREATE INDEX VolontariAttualiPerNome ON VolontariAttuali (ChiaveNome)
;;
CREATE INDEX VolontariAttualiInElenco ON VolontariAttuali (Occasionale, OrdineCognome, OrdineNome, IDvolontario)
;;
-- The rows of a RIA that name a person of the register of volunteers.
CREATE INDEX DettagliPerVolontario ON TabellaRIAdettagli (IDvolontario)
;;
-- The journal of every write of the register's own tables: one row for each row inserted,
-- modified or deleted, written by triggers (JournalTables.cpp) in the writer's transaction, its
-- values before and after as JSON texts, each row chained to the one before by its hash. Anno,
-- TrimID and IDria repeat the period and the RIA the row belongs to, so that a period's or a
-- RIA's changes are found by index. Triggers refuse to change or delete a journal row.
CREATE TABLE TabellaStorico (
  ID INTEGER PRIMARY KEY,
  Quando TEXT NOT NULL,
  Computer TEXT,
  Utente TEXT,
  Tabella TEXT NOT NULL,
  Chiave INTEGER,
  Azione TEXT NOT NULL,
  Prima TEXT,
  Dopo TEXT,
  HashPrecedente TEXT NOT NULL,
  Hash TEXT NOT NULL,
  Anno TEXT,
  TrimID INTEGER,
  IDria INTEGER
)
;;
CREATE INDEX StoricoPerPeriodo ON TabellaStorico (Anno, TrimID, ID)
;;
CREATE INDEX StoricoPerRIA ON TabellaStorico (IDria, ID)
;;
CREATE INDEX StoricoPerQuando ON TabellaStorico (Quando)
;;
-- Statements marked as sent to the municipality: for each sending, the period, the day, the
-- figures of both pages (a JSON array of [name, value] pairs in the pages' order), the PDF's
-- name and SHA-256 (empty for a statement sent on paper), the fingerprint printed in the page
-- feet, whether it was a corrected statement, when, where and by whom it was recorded, and the
-- last journal row then (the changes since follow it). Rows stay when their period is deleted:
-- what was sent was sent.
CREATE TABLE TabellaInvii (
  InvioID INTEGER PRIMARY KEY AUTOINCREMENT,
  RendID INTEGER NOT NULL,
  Anno TEXT NOT NULL,
  Periodo TEXT NOT NULL,
  DataInvio TEXT NOT NULL,
  Cifre TEXT NOT NULL,
  NomeFile TEXT,
  ShaPdf TEXT,
  Impronta TEXT NOT NULL,
  Rettificato INTEGER NOT NULL,
  ScrittoIl TEXT NOT NULL,
  Computer TEXT,
  Utente TEXT,
  StoricoFinoA INTEGER NOT NULL
)
;;
CREATE INDEX InviiPerPeriodo ON TabellaInvii (RendID, InvioID)
;;
CREATE INDEX InviiPerPdf ON TabellaInvii (ShaPdf)
;;
PRAGMA user_version = 8
