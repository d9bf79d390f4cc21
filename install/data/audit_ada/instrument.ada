--  The probe package of instrumented Ada programs. The instrumenter writes it next to the
--  instrumented sources and adds to Audit_Init the registration of every instrumented
--  subprogram. At the end of the program (or at pragma Audit_Instrum), one line
--  "<module> <start> <end> <branch> <count>" per branch reached (and a line of branch 0 with
--  the count 0 for a unit that reached none) is appended to the file that
--  the environment variable AUDIT_ADA_COVER names; without it nothing is written. The counts
--  are not locked: tasks that run the same branch at once may lose a count, never add one.
package Audit_Instrum is
   pragma Elaborate_Body;
   function Audit_Start_Func (F, C : Integer) return Boolean;
   procedure Audit_Set_Branch (F, B : Integer);
   procedure Audit_Set_Call (F, T : Integer);
   function Audit_Set_Call (F, T : Integer) return Boolean;
   procedure Audit_Stop;
   function Audit_Set_Bool_Exp (F, B1, B2 : Integer; E : Boolean) return Boolean;
   function Audit_Set_Sgl_Cond (F, D, I : Integer; C : Boolean) return Boolean;
   function Audit_Set_Mcdc (F, D, N : Integer; V : Boolean) return Boolean;
   procedure Audit_Init_Application (Application, Data : String; Last : Integer);
   procedure Audit_Init_Function
     (F : Integer; Key, Date : String; Branches, Calls, Decisions : Integer);
   procedure Audit_Init_Place (F : Integer; Module : String; Start, Stop : Integer);
end Audit_Instrum;

with Ada.Finalization;
with Ada.Text_IO;
with Interfaces.C.Strings;
package body Audit_Instrum is

   type Count_Array is array (Natural range <>) of Natural;
   type Count_Access is access Count_Array;
   type Text_Access is access String;

   type Function_Entry is record
      Counts : Count_Access := null;
      Module : Text_Access := null;
      Start, Stop : Integer := 0;
   end record;
   type Function_Array is array (Natural range <>) of Function_Entry;
   type Function_Access is access Function_Array;

   Functions : Function_Access := null;

   function Cover_File return String is
      use Interfaces.C.Strings;
      function Getenv (Name : chars_ptr) return chars_ptr;
      pragma Import (C, Getenv, "getenv");
      Name : chars_ptr := New_String ("AUDIT_ADA_COVER");
      Value : constant chars_ptr := Getenv (Name);
   begin
      Free (Name);
      if Value = Null_Ptr then
         return "";
      end if;
      return Interfaces.C.Strings.Value (Value);
   end Cover_File;

   function Image (N : Integer) return String is
      S : constant String := Integer'Image (N);
   begin
      if S (S'First) = ' ' then
         return S (S'First + 1 .. S'Last);
      end if;
      return S;
   end Image;

   procedure Count (F, B : Integer) is
   begin
      if Functions /= null and then F in Functions'Range
        and then Functions (F).Counts /= null and then B in Functions (F).Counts'Range
        and then Functions (F).Counts (B) < Natural'Last
      then
         Functions (F).Counts (B) := Functions (F).Counts (B) + 1;
      end if;
   end Count;

   procedure Make (Last : Integer) is
   begin
      Functions := new Function_Array (0 .. Integer'Max (Last, 0));
   end Make;

   procedure Register (F, Branches : Integer) is
   begin
      if Functions /= null and then F in Functions'Range and then Branches > 0 then
         Functions (F).Counts := new Count_Array'(0 .. Branches - 1 => 0);
      end if;
   end Register;

   procedure Place (F : Integer; Module : String; Start, Stop : Integer) is
   begin
      if Functions /= null and then F in Functions'Range then
         Functions (F).Module := new String'(Module);
         Functions (F).Start := Start;
         Functions (F).Stop := Stop;
      end if;
   end Place;

   --  Appends the counts of the branches reached and starts them again from 0.
   procedure Write is
      use Ada.Text_IO;
      Name : constant String := Cover_File;
      File : File_Type;
      Reached : Boolean;
      function Line (F, B : Integer) return String is
      begin
         return Functions (F).Module.all & " " & Image (Functions (F).Start) & " "
           & Image (Functions (F).Stop) & " " & Image (B) & " "
           & Image (Functions (F).Counts (B));
      end Line;
   begin
      if Name = "" or else Functions = null then
         return;
      end if;
      begin
         Open (File, Append_File, Name);
      exception
         when Name_Error =>
            Create (File, Out_File, Name);
      end;
      for F in Functions'Range loop
         if Functions (F).Module /= null and then Functions (F).Counts /= null then
            Reached := False;
            for B in Functions (F).Counts'Range loop
               if Functions (F).Counts (B) > 0 then
                  Put_Line (File, Line (F, B));
                  Functions (F).Counts (B) := 0;
                  Reached := True;
               end if;
            end loop;
            --  A unit never entered is listed with nothing reached, so that it is known.
            if not Reached then
               Put_Line (File, Line (F, 0));
            end if;
         end if;
      end loop;
      Close (File);
   exception
      when others =>
         if Is_Open (File) then
            Close (File);
         end if;
   end Write;
   function Audit_Start_Func (F, C : Integer) return Boolean is
   begin
      Count (F, 0);
      return True;
   end Audit_Start_Func;

   procedure Audit_Set_Branch (F, B : Integer) is
   begin
      Count (F, B);
   end Audit_Set_Branch;

   procedure Audit_Set_Call (F, T : Integer) is
   begin
      null;
   end Audit_Set_Call;

   function Audit_Set_Call (F, T : Integer) return Boolean is
   begin
      return True;
   end Audit_Set_Call;

   procedure Audit_Stop is
   begin
      Write;
   end Audit_Stop;

   function Audit_Set_Bool_Exp (F, B1, B2 : Integer; E : Boolean) return Boolean is
   begin
      if E then
         Count (F, B1);
      else
         Count (F, B2);
      end if;
      return E;
   end Audit_Set_Bool_Exp;

   function Audit_Set_Sgl_Cond (F, D, I : Integer; C : Boolean) return Boolean is
   begin
      return C;
   end Audit_Set_Sgl_Cond;

   function Audit_Set_Mcdc (F, D, N : Integer; V : Boolean) return Boolean is
   begin
      return V;
   end Audit_Set_Mcdc;

   procedure Audit_Init_Application (Application, Data : String; Last : Integer) is
   begin
      Make (Last);
   end Audit_Init_Application;

   procedure Audit_Init_Function
     (F : Integer; Key, Date : String; Branches, Calls, Decisions : Integer) is
   begin
      Register (F, Branches);
   end Audit_Init_Function;

   procedure Audit_Init_Place (F : Integer; Module : String; Start, Stop : Integer) is
   begin
      Place (F, Module, Start, Stop);
   end Audit_Init_Place;

   --  The counts are written when the program's library units are finalised.
   type Finaliser is new Ada.Finalization.Limited_Controlled with null record;
   procedure Finalize (Object : in out Finaliser);
   procedure Finalize (Object : in out Finaliser) is
   begin
      Write;
   end Finalize;
   At_End : Finaliser;

   --  The instrumenter adds the registrations here, and the result.
   function Audit_Init return Boolean is
   begin
      null;
   end Audit_Init;

   Audit_Ready : constant Boolean := Audit_Init;
end Audit_Instrum;
