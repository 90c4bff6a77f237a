-- E-maps: the maps and the hot spots and hot regions placed on them. A map never opened
-- has a zoom rate of 0.

CREATE TABLE TEmap (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '',
    Path TEXT NOT NULL DEFAULT '',
    ZoomRate REAL NOT NULL DEFAULT 0,
    CoordinateX REAL NOT NULL DEFAULT 0,
    CoordinateY REAL NOT NULL DEFAULT 0,
    Width REAL NOT NULL DEFAULT 0,
    Height REAL NOT NULL DEFAULT 0
);

-- ChannelID stays NULL on hot regions and LinkMapID on hot spots.
CREATE TABLE TEmapObject (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    CoordinateX REAL NOT NULL DEFAULT 0,
    CoordinateY REAL NOT NULL DEFAULT 0,
    Type INTEGER NOT NULL DEFAULT 0,
    EmapID INTEGER NOT NULL DEFAULT 0,
    ChannelID INTEGER,
    LinkMapID INTEGER,
    Name TEXT NOT NULL DEFAULT '',
    ColorName TEXT NOT NULL DEFAULT 'Black',
    picType INTEGER DEFAULT 0,
    Reserve4 TEXT NOT NULL DEFAULT 'White'
);
CREATE INDEX TEmapObjectByMap ON TEmapObject(EmapID);
