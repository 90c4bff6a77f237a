-- Device tree and device list: configured devices, the groups of the tree and the
-- channels placed in them.

CREATE TABLE TDevice (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '',
    Address TEXT NOT NULL DEFAULT '',
    DeviceID TEXT NOT NULL DEFAULT '',
    IDType INTEGER NOT NULL DEFAULT 0,
    Port INTEGER NOT NULL DEFAULT 0,
    User TEXT NOT NULL DEFAULT '',
    Password TEXT NOT NULL DEFAULT '',
    ChannelNum INTEGER NOT NULL DEFAULT 0,
    IsVirtualDevice INTEGER NOT NULL DEFAULT 0,
    FactoryType INTEGER NOT NULL DEFAULT 0,
    encode INTEGER NOT NULL DEFAULT 0,
    AgreementType TEXT NOT NULL DEFAULT '',
    EquipmentType TEXT NOT NULL DEFAULT '',
    LoginType INTEGER NOT NULL DEFAULT 0,
    P2PID TEXT NOT NULL DEFAULT '',
    GroupID INTEGER NOT NULL DEFAULT 0,
    SupportFaceOP INTEGER NOT NULL DEFAULT 0,
    AnalogNum INTEGER DEFAULT 0
);

-- Path is kept by the triggers below: the IDs from the top group down, each followed by
-- "/", so a group's sub-tree is every group whose Path begins with the group's Path.
CREATE TABLE TGroup (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '',
    parentID INTEGER NOT NULL DEFAULT 0,
    Path TEXT NOT NULL DEFAULT ''
);

CREATE TRIGGER TGroupPathOnInsert AFTER INSERT ON TGroup
BEGIN
    UPDATE TGroup
       SET Path = COALESCE((SELECT p.Path FROM TGroup p WHERE p.ID = NEW.parentID AND p.ID <> NEW.ID), '/')
                  || NEW.ID || '/'
     WHERE ID = NEW.ID;
END;

CREATE TRIGGER TGroupPathOnMove AFTER UPDATE OF parentID ON TGroup
WHEN NEW.parentID IS NOT OLD.parentID
BEGIN
    UPDATE TGroup
       SET Path = COALESCE((SELECT p.Path FROM TGroup p WHERE p.ID = NEW.parentID AND p.ID <> NEW.ID), '/')
                  || NEW.ID || '/' || substr(Path, length(OLD.Path) + 1)
     WHERE substr(Path, 1, length(OLD.Path)) = OLD.Path;
END;

CREATE TABLE TGroupChannel (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '',
    GroupID INTEGER NOT NULL DEFAULT 0,
    DeviceID INTEGER NOT NULL DEFAULT 0,
    NO INTEGER NOT NULL DEFAULT 0,
    StreamType INTEGER NOT NULL DEFAULT 0,
    Reserve2 INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX TGroupChannelByGroup ON TGroupChannel(GroupID);
CREATE INDEX TGroupChannelByDevice ON TGroupChannel(DeviceID);

-- The top group: the visible top of the group tree, parent of the devices' own groups.
INSERT INTO TGroup(ID, Name, parentID) VALUES (1, 'Root', 0);
