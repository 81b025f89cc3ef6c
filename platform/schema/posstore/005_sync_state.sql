-- Offline bills the server refused during an upload: the reason, kept until a later pass
-- uploads the bill (T stays 0; such bills are never purged).
ALTER TABLE D712 ADD COLUMN SYNC_NOTE varchar(200);
