-- Layouts, saved views and tours: tour views and their channels, the live page's tree of
-- saved views, and the tour plans. Channel rows go with the view that owns them.

CREATE TABLE TView (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '',
    ScreenIndex INTEGER NOT NULL DEFAULT 0,
    Time INTEGER NOT NULL DEFAULT 0,
    CruisePlanID INTEGER NOT NULL DEFAULT -1
);
CREATE INDEX TViewByPlan ON TView(CruisePlanID);

CREATE TABLE TViewChannel (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ChID INTEGER NOT NULL DEFAULT 0,
    VideoIndex INTEGER NOT NULL DEFAULT 0,
    ViewChStream INTEGER NOT NULL DEFAULT 0,
    ViewID INTEGER NOT NULL REFERENCES TView(ID) ON DELETE CASCADE
);
CREATE INDEX TViewChannelByView ON TViewChannel(ViewID);

CREATE TABLE TTreeGroup (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '',
    ParentID INTEGER NOT NULL DEFAULT 0,
    Path TEXT NOT NULL DEFAULT '',
    ScreenIndex INTEGER NOT NULL DEFAULT 0,
    type INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE TTreeChannel (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    GroupID INTEGER NOT NULL REFERENCES TTreeGroup(ID) ON DELETE CASCADE,
    ChID INTEGER NOT NULL DEFAULT 0,
    VideoIndex INTEGER NOT NULL DEFAULT 0,
    ChStream INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX TTreeChannelByGroup ON TTreeChannel(GroupID);

CREATE TABLE TCruisePlan (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '',
    bDefault INTEGER NOT NULL DEFAULT 0
);

-- The top-level group of the view tree; groups made on empty space go under it.
INSERT INTO TTreeGroup(ID, Name, ParentID, Path, ScreenIndex, type) VALUES (1, 'Views', 0, '', 0, 1);
